# The app's own font: two subsets of Debian's Noto Sans CJK Bold (fonts-noto-cjk), its
# Traditional and its Simplified Chinese faces, each holding printable ASCII and every
# character the app's texts use. The characters are read from the sources at build time
# (app_characters.py), so that a text added later is covered without anyone listing it; the
# subsets are made anew when the set changes. The licence ships beside them.
find_program(LUMBORA_PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(LUMBORA_NOTO_CJK_BOLD /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
    CACHE FILEPATH "Noto Sans CJK Bold, the collection the app's font is cut from")
if(NOT EXISTS ${LUMBORA_NOTO_CJK_BOLD})
  message(FATAL_ERROR "${LUMBORA_NOTO_CJK_BOLD} is missing: install fonts-noto-cjk (tools/deps.sh)")
endif()

set(FONT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(font_out ${LUMBORA_RESOURCE_DIR}/fonts)
set(font_chars ${CMAKE_BINARY_DIR}/font/characters.txt)

# Where the app's texts are: the code's string literals and the seed data.
set(font_text_roots ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/screens
    ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/resources/seed)
set(font_text_files)
foreach(root ${font_text_roots})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.hpp ${root}/*.in ${root}/*.json)
  list(APPEND font_text_files ${found})
endforeach()

# The list is rewritten only when the characters change, and the subsets follow it: a change of
# the sources that adds no character costs the listing alone.
add_custom_command(
  OUTPUT ${font_chars}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND Python3::Interpreter ${FONT_DIR}/app_characters.py ${font_chars} ${font_text_roots}
  DEPENDS ${FONT_DIR}/app_characters.py ${font_text_files}
  COMMENT "Listing the characters of the app's texts"
  VERBATIM)

set(font_outputs)
foreach(forms TC SC)
  if(forms STREQUAL "TC")
    set(face 3)
  else()
    set(face 2)
  endif()
  set(otf ${font_out}/NotoSansCJK-Bold-${forms}.otf)
  # Made beside the target and renamed, so an interrupted build never leaves a half-made font.
  add_custom_command(
    OUTPUT ${otf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_out}
    COMMAND ${LUMBORA_PYFTSUBSET} ${LUMBORA_NOTO_CJK_BOLD} --font-number=${face}
            --text-file=${font_chars} --notdef-outline --output-file=${otf}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${otf}.tmp ${otf}
    DEPENDS ${font_chars} ${LUMBORA_NOTO_CJK_BOLD}
    COMMENT "Cutting the app's font, ${forms} forms"
    VERBATIM)
  list(APPEND font_outputs ${otf})
endforeach()

add_custom_command(
  OUTPUT ${font_out}/OFL.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${font_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${FONT_DIR}/OFL.txt ${font_out}/OFL.txt
  DEPENDS ${FONT_DIR}/OFL.txt
  VERBATIM)
list(APPEND font_outputs ${font_out}/OFL.txt)

add_custom_target(lumbora_font DEPENDS ${font_outputs})
add_dependencies(lumbora_resources lumbora_font)
