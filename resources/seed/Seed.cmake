# The seed data shipped with the app: the nineteen cache files (written by tools/seedgen and
# committed, so the build needs no generator run) and db.sqlite, made from schema.sql.
set(LUMBORA_SEED_FILES
  powerball_data_info.json monwed_lotto_data_info.json ozlotto_data_info.json
  sat_lotto_data_info.json super66_data_info.json pool_data_info.json keno_data_info.json
  powerball_data_prize_info.json monwed_lotto_data_prize_info.json ozlotto_data_prize_info.json
  sat_lotto_data_prize_info.json super66_data_prize_info.json pool_data_prize_info.json
  hot_powerball.json hot_monwed.json hot_ozlotto.json hot_sat_lotto.json
  hot_super66_lotto.json hot_pool_lotto.json)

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
