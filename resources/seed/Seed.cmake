# The seed data shipped with the app: a cache file for every feed of the catalogue (written by
# tools/seedgen and committed, so the build needs no generator run; the seed test checks that
# each feed has one) and db.sqlite, made from schema.sql.
file(GLOB LUMBORA_SEED_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/seed
     ${CMAKE_CURRENT_SOURCE_DIR}/seed/*.json)

find_program(SQLITE3_CLI sqlite3 REQUIRED)

set(seed_outputs)
foreach(f ${LUMBORA_SEED_FILES})
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/seed/${f})
  set(dst ${LUMBORA_RESOURCE_DIR}/${f})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMBORA_RESOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND seed_outputs ${dst})
endforeach()

# Built beside the target and renamed, so an interrupted build never leaves a half-made file.
set(db ${LUMBORA_RESOURCE_DIR}/db.sqlite)
add_custom_command(OUTPUT ${db}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMBORA_RESOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${db}.tmp
  COMMAND ${SQLITE3_CLI} -bail ${db}.tmp ".read ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql"
  COMMAND ${CMAKE_COMMAND} -E rename ${db}.tmp ${db}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql VERBATIM)
list(APPEND seed_outputs ${db})

add_custom_target(lumbora_seed DEPENDS ${seed_outputs})
add_dependencies(lumbora_resources lumbora_seed)
