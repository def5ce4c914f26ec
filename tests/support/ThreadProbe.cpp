// Prints the drawing thread count this program starts with: what a fresh
// process makes of its processors and of SHADIX_THREADS.
#include <cstdio>

#include "base/Workers.h"

int main() { std::printf("%d\n", shadix::DrawThreads()); }
