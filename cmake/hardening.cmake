# Hardening of the programs in optimised builds, the flags Debian builds its
# packages with: the C library's checked string and memory functions
# (_FORTIFY_SOURCE), stack protectors, position-independent executables, and
# relocations resolved at start-up into read-only memory (full RELRO). Debug
# builds, which the sanitizer and fuzz presets are, go without: the
# sanitizers do those checks themselves. Included by src/CMakeLists.txt, so
# it covers the programs and their libraries, not the test shims.
option(RELCALC_HARDENING "Harden the programs in optimised builds" ON)
if(RELCALC_HARDENING AND NOT EMSCRIPTEN AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fPIE)
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
endif()

