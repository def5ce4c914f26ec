# Optional sanitizer build: -DSHADIX_SANITIZE=address,undefined (any list
# the compiler takes after -fsanitize=) instruments every target of the
# project, the libraries as well as the tests.  Use a build folder of its
# own; scripts/sanitize configures one and runs the suites there.
#
# Undefined behaviour stops the program at the first report instead of
# printing and going on, so a finding fails the test that met it.  The
# floating-point traps stay on in the tests: out-of-range float to integer
# conversions and divisions by zero are caught by them as well.
set(SHADIX_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (empty: none)")

if(SHADIX_SANITIZE)
  set(_shadix_sanitize_flags -fsanitize=${SHADIX_SANITIZE} -fno-omit-frame-pointer -g)
  if(SHADIX_SANITIZE MATCHES "undefined")
    list(APPEND _shadix_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_shadix_sanitize_flags})
  add_link_options(-fsanitize=${SHADIX_SANITIZE})
  message(STATUS "Shadix: sanitizers ${SHADIX_SANITIZE}")
endif()
