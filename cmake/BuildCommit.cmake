# Run at every build (cmake -P): writes the commit the source tree is at into OUT as
# app::build::kCommit, and rewrites OUT only when that changed, so that only what includes it
# is compiled again.
#   cmake -DSOURCE_DIR=DIR -DOUT=FILE [-DCOMMIT=TEXT] -P BuildCommit.cmake
# COMMIT, when given, is taken as it is (a build from a release tarball names its commit so).
# Otherwise git is asked, but only when SOURCE_DIR is the top of a checkout of its own: a
# tarball unpacked inside some other repository is not that repository's commit.
if(NOT COMMIT)
  set(COMMIT "unknown: not built from a git checkout")
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(NOT failed AND top)
      file(REAL_PATH "${top}" top)
    endif()
    if(NOT failed AND top STREQUAL source)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                      OUTPUT_VARIABLE hash RESULT_VARIABLE failed
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT failed AND hash)
        # Without the index refresh's lock, which would stop a commit made during a build.
        execute_process(COMMAND ${GIT_EXECUTABLE} --no-optional-locks -C ${SOURCE_DIR} status
                                --porcelain --untracked-files=no
                        OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(COMMIT "${hash}")
        if(changes)
          string(APPEND COMMIT " with changes not committed")
        endif()
      endif()
    endif()
  endif()
endif()
string(REPLACE "\\" "\\\\" COMMIT "${COMMIT}")
string(REPLACE "\"" "\\\"" COMMIT "${COMMIT}")
file(WRITE "${OUT}.new" "#pragma once
// Generated at every build from the source tree's git checkout; do not edit.
namespace app::build {
inline constexpr const char* kCommit = \"${COMMIT}\";
}  // namespace app::build
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
