# The hardening a Linux distribution builds its packages with: stack
# protection, checked string and memory calls, a position-independent
# program whose relocations are resolved at start and then made read-only.
# None of these touches floating-point arithmetic, so every drawn byte stays
# the same (the golden scenes and the differential tests hold that).
option(SHADIX_HARDENING "Build with stack protection, fortified calls, PIE and full RELRO" ON)

if(SHADIX_HARDENING)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                      -Wformat -Werror=format-security)
  # The checked calls need the optimiser to see the sizes; a Debug build
  # (-O0) would only warn.  A sanitizer build checks the same calls itself.
  if(NOT SHADIX_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
