// shadix-render's fan kinds and ray step draw what the library draws, with
// the current colours, radius, start angle and clip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/RenderScript.h"
#include "raster/Urgbhsx.h"
#include "support/BitmapTools.h"

namespace {

using testutil::SamePixels;

// Each call draws into the same static bitmap and returns its address, so compare one result
// before asking for the next.
TBitmap* Rendered(const std::vector<std::string>& args) {
  static TBitmap bitmap;
  RenderJobInto(ParseCommandLine(args), &bitmap);
  return &bitmap;
}

// A job with a size and no drawing step gives the library the same starting pixels as the script,
// so the comparison also covers pixels no ray reaches.
TBitmap* Background(TBitmap& b) {
  RenderJobInto(ParseCommandLine({"--size", "64x48"}), &b);
  return &b;
}

TEST(RenderScriptFans, KindsAndRaysAreAvailable) {
  EXPECT_TRUE(KindAvailable(GradientKind::Radiation));
  EXPECT_TRUE(KindAvailable(GradientKind::Radiation1));
  EXPECT_TRUE(RayAvailable());
}

TEST(RenderScriptFans, DrawLikeTheLibrary) {
  TBitmap expected;
  const TRect clip = Rect(0, 0, 40, 30);

  // The script names no colours, radius or clip here, which pins its defaults: black to white,
  // 50.1, unclipped.
  DrawRadialGradient(Point(20, 15), Background(expected), 50.1f, clBlack, clWhite, nullptr);
  EXPECT_TRUE(SamePixels(*Rendered({"--size", "64x48", "Radiation@20,15"}), expected));

  // From (20,15) the farthest pixel is about 54 away, within radius 81, so only the clip keeps the
  // fan off the rest.
  DrawRadialGradient(Point(20, 15), Background(expected), 81, clRed, clBlue, &clip);
  EXPECT_TRUE(SamePixels(*Rendered({"--size", "64x48", "from=#ff0000", "to=clBlue", "radius=81", "clip=0,0,40,30",
                                   "Radiation@20,15"}),
                        expected));

  DrawConicGradient(10.3f, Point(30, 20), Background(expected), 100, clRed, clBlue, nullptr);
  EXPECT_TRUE(SamePixels(
      *Rendered({"--size", "64x48", "from=clRed", "to=clBlue", "radius=100", "start=10.3", "Radiation1@30,20"}),
      expected));

  // The numbers after ray@ follow the library's argument order: centre, 70, 3, then the angle.
  DrawGradientRay(Background(expected), Point(5, 6), 70, 3, -33.5f, clNavy, clYellow, &clip);
  EXPECT_TRUE(
      SamePixels(*Rendered({"--size", "64x48", "from=clNavy", "to=clYellow", "clip=0,0,40,30", "ray@5,6,70,3,-33.5"}),
                expected));
}

}  // namespace
