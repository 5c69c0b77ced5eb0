# lumbora_warnings(target): the warning set every target of ours builds with.
function(lumbora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LUMBORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 reports -Wrestrict inside libstdc++'s string code at -O3 where there is no
    # overlap (a known false positive); keep it a warning so Release builds still go through.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()
