// Radial and conic fans (not built yet: draw nothing).
#include "Urgbhsx.h"

void DrawRadialGradient(TPoint, TBitmap*, float, TColor, TColor, const TRect*) {}
void DrawConicGradient(float, TPoint, TBitmap*, float, TColor, TColor, const TRect*) {}
