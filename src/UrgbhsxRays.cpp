// Ray geometry and the ray rasteriser (not built yet: draws nothing).
#include "Urgbhsx.h"

double DegToRadians(double degrees) { return degrees; }
void ClipRay(TPoint (&points)[2], TPoint centre, float, float, TRect) { points[0] = points[1] = centre; }
TPoint DrawGradientRay(TBitmap*, TPoint centre, float, int32_t, float, TColor, TColor, const TRect*) { return centre; }
