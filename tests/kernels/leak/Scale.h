// An ordinary inline function, as any header of the program may hold.
#pragma once

inline double Scale(double x, double by) { return x * by + 0.5; }
