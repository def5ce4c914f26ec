// Calls the ordinary inline function from ordinary code: the check must
// find that the copy it reaches holds AVX instructions.
#include <cstdio>

#include "Scale.h"

int main(int argc, char**) { std::printf("%g\n", Scale(double(argc), 3.0)); }
