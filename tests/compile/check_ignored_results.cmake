# Compiles ignored_results.cpp twice: ignoring the results must draw one unused-result warning
# on each line marked "must be used" and nowhere else; looking at them must draw none.
# Called with -DCXX=compiler -DSOURCE=file -DINCLUDES=dir;dir
set(args -std=c++20 -fsyntax-only -Wunused-result)
foreach(dir ${INCLUDES})
  list(APPEND args -I${dir})
endforeach()

file(STRINGS ${SOURCE} lines)
set(expected)
set(n 0)
foreach(line IN LISTS lines)
  math(EXPR n "${n} + 1")
  if(line MATCHES "^ *IGNORED\\(.*// must be used")
    list(APPEND expected ${n})
  endif()
endforeach()

execute_process(COMMAND ${CXX} ${args} ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE out OUTPUT_VARIABLE out2)
set(found)
# gcc says "ignoring return value of" or "ignoring returned value of type", clang "ignoring
# return value of function".
string(REGEX MATCHALL "ignored_results.cpp:[0-9]+:[0-9]+: warning: ignoring return" hits "${out}")
foreach(hit IN LISTS hits)
  string(REGEX REPLACE "ignored_results.cpp:([0-9]+):.*" "\\1" at "${hit}")
  list(APPEND found ${at})
endforeach()
list(REMOVE_DUPLICATES found)
list(SORT found COMPARE NATURAL)
if(NOT rc EQUAL 0 OR NOT "${found}" STREQUAL "${expected}")
  message(FATAL_ERROR "ignored results warned on lines [${found}], expected [${expected}]\n${out}")
endif()

execute_process(COMMAND ${CXX} ${args} -Werror -DLOOK_AT_RESULTS ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the calls do not compile when their results are looked at:\n${out}")
endif()
list(LENGTH expected count)
message(STATUS "${count} results must be used")
