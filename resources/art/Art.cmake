# Exports the artwork into the resource directory: every SVG under art/ and every SVG that
# art/generate.sh writes becomes <path>.png, <path>@2x.png and <path>@4x.png, each exported
# at its own density (a downscaled 4x looks worse than a 1x export).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(ART_DIR ${CMAKE_CURRENT_LIST_DIR})
# Not under the resource directory: the SVGs do not ship.
set(ART_GENERATED_DIR ${CMAKE_BINARY_DIR}/art-svg)

file(GLOB_RECURSE art_drawn CONFIGURE_DEPENDS RELATIVE ${ART_DIR} ${ART_DIR}/*.svg)

execute_process(COMMAND sh ${ART_DIR}/generate.sh --list
                OUTPUT_VARIABLE art_generated_list RESULT_VARIABLE art_list_result)
if(NOT art_list_result EQUAL 0)
  message(FATAL_ERROR "resources/art/generate.sh --list failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ART_DIR}/generate.sh)
string(REGEX MATCHALL "[^\n]+" art_generated "${art_generated_list}")
list(TRANSFORM art_generated PREPEND ${ART_GENERATED_DIR}/ OUTPUT_VARIABLE art_generated_svgs)

add_custom_command(
  OUTPUT ${art_generated_svgs}
  COMMAND sh ${ART_DIR}/generate.sh ${ART_GENERATED_DIR}
  DEPENDS ${ART_DIR}/generate.sh
  COMMENT "Writing the tab and per-language SVGs"
  VERBATIM)

set(art_pngs)
function(art_export svg rel)
  string(REGEX REPLACE "\\.svg$" "" stem ${rel})
  get_filename_component(dir ${LUMBORA_RESOURCE_DIR}/${stem} DIRECTORY)
  foreach(zoom 1 2 4)
    if(zoom EQUAL 1)
      set(png ${LUMBORA_RESOURCE_DIR}/${stem}.png)
    else()
      set(png ${LUMBORA_RESOURCE_DIR}/${stem}@${zoom}x.png)
    endif()
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RSVG_CONVERT} -z ${zoom} -o ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND art_pngs ${png})
  endforeach()
  set(art_pngs ${art_pngs} PARENT_SCOPE)
endfunction()

foreach(rel ${art_drawn})
  art_export(${ART_DIR}/${rel} ${rel})
endforeach()
foreach(rel ${art_generated})
  art_export(${ART_GENERATED_DIR}/${rel} ${rel})
endforeach()

add_custom_target(lumbora_art DEPENDS ${art_pngs})
add_dependencies(lumbora_resources lumbora_art)

# For review, not part of the build: every exported image at every density in one PNG.
add_custom_target(lumbora_contact_sheet
  COMMAND ${PROJECT_SOURCE_DIR}/tools/contact-sheet.sh ${LUMBORA_RESOURCE_DIR} ${CMAKE_BINARY_DIR}/contact-sheet.png
  DEPENDS lumbora_art
  COMMENT "Rendering the artwork's contact sheet"
  VERBATIM)
