// The processor this build is for.  SHADIX_X86_64 is the one guard of code
// written for x86-64 alone: the x87 and the SSE2 every such processor has,
// and the vector kernels, which cmake/Kernels.cmake builds for the same
// processor.  Elsewhere the plain C++ paths are built.
#pragma once

#if defined(__x86_64__)
#define SHADIX_X86_64 1
#else
#define SHADIX_X86_64 0
#endif
