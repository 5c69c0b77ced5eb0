# Debian's hardening flags (dpkg-buildflags' defaults), in optimised builds that are not
# instrumented (sanitizers, fuzzing): string and memory functions checked against the sizes the
# compiler knows (_FORTIFY_SOURCE, which needs optimisation: test code, built at -O0, undefines
# it), stack protection, format strings checked, and every symbol bound as the program starts
# (-z now), so that the relocations can be made read-only (-z relro). PIE and RELRO are already
# the compiler's defaults on Debian.
option(LUMBORA_HARDENING "Build with Debian's hardening flags (optimised, uninstrumented builds)" ON)
if(LUMBORA_HARDENING AND NOT LUMBORA_SANITIZE AND NOT LUMBORA_FUZZ)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
