# No instruction the baseline processor lacks runs outside the kernels: the
# check reads the built programs' machine code.  It runs on this build
# (whatever its type); scripts/check-kernels runs it on every build type.
set(SHADIX_KERNEL_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/kernels/check-kernel-leaks)
if(SHADIX_X86_KERNELS)
  set(_checked $<TARGET_FILE:shadix-render> $<TARGET_FILE:shadix_core_tests>)
  if(TARGET shadix)
    list(APPEND _checked $<TARGET_FILE:shadix>)
  endif()
  add_test(NAME kernels.NoVectorCodeOutsideTheKernels COMMAND bash ${SHADIX_KERNEL_CHECK} ${_checked})

  # The check itself must catch the fault it is for: a kernel file that
  # pulls in an ordinary inline function, built without optimisation.
  add_executable(shadix_kernel_leak_fixture kernels/leak/LeakyAvx2.cpp kernels/leak/Main.cpp)
  target_compile_options(shadix_kernel_leak_fixture PRIVATE -O0)
  set_source_files_properties(kernels/leak/LeakyAvx2.cpp PROPERTIES COMPILE_OPTIONS "${SHADIX_AVX2_FLAGS}")
  add_test(NAME kernels.TheCheckFindsALeakedInlineFunction COMMAND bash ${SHADIX_KERNEL_CHECK} $<TARGET_FILE:shadix_kernel_leak_fixture>)
  set_tests_properties(kernels.TheCheckFindsALeakedInlineFunction PROPERTIES
    WILL_FAIL TRUE)

  # And an ordinary function built for any set beyond SSE2: the check must
  # name its instruction.
  foreach(leak "SSE3;-msse3;fisttp" "SSSE3;-mssse3;pshufb" "SSE41;-msse4.1;pmulld" "POPCNT;-mpopcnt;popcnt")
    list(GET leak 0 set)
    list(GET leak 1 flag)
    list(GET leak 2 insn)
    add_executable(shadix_kernel_leak_${set} kernels/beyond/Ordinary.cpp)
    target_compile_options(shadix_kernel_leak_${set} PRIVATE ${flag} -O2)
    target_compile_definitions(shadix_kernel_leak_${set} PRIVATE SHADIX_LEAK_${set})
    add_test(NAME kernels.TheCheckFinds${set}OutsideTheKernels
      COMMAND bash ${SHADIX_KERNEL_CHECK} $<TARGET_FILE:shadix_kernel_leak_${set}>)
    set_tests_properties(kernels.TheCheckFinds${set}OutsideTheKernels PROPERTIES
      PASS_REGULAR_EXPRESSION "beyond SSE2 outside the kernel namespaces:.*Ordinary[^\n]*: ${insn}")
  endforeach()
endif()
