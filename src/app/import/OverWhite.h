// A picture's transparent parts are laid over white, as the window shows
// them: one 8-bit channel with its alpha, rounded to nearest.
#pragma once

inline unsigned char OverWhite(int channel, int alpha) {
  return static_cast<unsigned char>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}
