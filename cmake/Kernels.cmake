# Vector kernels: a source named <Name>Sse2.cpp, <Name>Avx2.cpp or
# <Name>Avx512.cpp is compiled for that instruction set only, its flags
# taken from the suffix (SSE2, part of every x86-64 processor, needs none),
# so a kernel family is its generic file plus one thin file per set.  The
# code that calls a kernel reaches it only through its family's dispatch
# table, which holds it only where the processor (and SHADIX_CPU) allow.
#
#   shadix_add_kernels(target  colour/RampPixelsAvx2.cpp  ...)
#
# On a processor other than x86-64 the kernels are left out and every
# table stays on its plain path.
set(SHADIX_AVX2_FLAGS -mavx2 -mfma)
set(SHADIX_AVX512_FLAGS -mavx512f -mavx512vl -mavx512bw -mavx512dq
  # GCC 12 warns falsely about its own AVX-512 conversion intrinsics.
  -Wno-maybe-uninitialized -Wno-uninitialized)

# The same processor as SHADIX_X86_64 in base/TargetCpu.h: 64-bit x86.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(SHADIX_X86_KERNELS ON)
else()
  set(SHADIX_X86_KERNELS OFF)
endif()

function(shadix_add_kernels target)
  if(NOT SHADIX_X86_KERNELS)
    return()
  endif()
  foreach(file ${ARGN})
    if(file MATCHES "Avx512\\.cpp$")
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${SHADIX_AVX512_FLAGS}")
    elseif(file MATCHES "Avx2\\.cpp$")
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${SHADIX_AVX2_FLAGS}")
    elseif(file MATCHES "Sse2\\.cpp$")
      # SSE2 is part of every x86-64 processor: no flags of its own.
    else()
      message(FATAL_ERROR "${file}: a kernel file's name ends in Sse2.cpp, Avx2.cpp or Avx512.cpp")
    endif()
    target_sources(${target} PRIVATE ${file})
  endforeach()
endfunction()

# The drawing layers are built for speed in every optimised build: at -Os
# their per-pixel code (the extended chain, the vector lanes, the pyramid's
# lines) draws up to half as fast again, for a few kilobytes.  The rest of
# a MinSizeRel build stays at -Os.
function(shadix_drawing_layer target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:MinSizeRel>:-O2>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
