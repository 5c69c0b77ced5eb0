# The release: the newest entry of the package's changelog, which must be for this version. Its
# date (LUMBORA_RELEASE_DATE, YYYY-MM-DD) is the one the AppStream file and the manual give.
set(release_changelog ${CMAKE_CURRENT_LIST_DIR}/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${release_changelog} -S Version
                OUTPUT_VARIABLE newest OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is for ${newest}, not ${PROJECT_VERSION}")
endif()
execute_process(COMMAND dpkg-parsechangelog -l ${release_changelog} -S Timestamp
                OUTPUT_VARIABLE released OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d @${released} +%Y-%m-%d
                OUTPUT_VARIABLE LUMBORA_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${release_changelog})
