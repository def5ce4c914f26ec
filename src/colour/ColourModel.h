// The colour model: a TColor to its red, green and blue parts, RGB to HSL,
// and HSL back to RGB and to a 24-bit pixel.  Hue is in degrees [0, 360),
// saturation and lightness are fractions 0 .. 1, all stored as singles.
#pragma once

#include <cstdint>

#include "base/PixelView.h"
#include "vcl/Colors.h"

void ColorToRGBParts(TColor color, int32_t* red, int32_t* green, int32_t* blue);
void RGBToHSL(int32_t red, int32_t green, int32_t blue, float* hue, float* saturation, float* lightness);
void HSLToRGB(float hue, float saturation, float lightness, int32_t* red, int32_t* green, int32_t* blue);
void HSLToPixel(float hue, float saturation, float lightness, TPixel24* pixel);

