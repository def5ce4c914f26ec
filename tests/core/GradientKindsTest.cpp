// The five kinds as one table: names, positions and the renderer's words.
#include <gtest/gtest.h>

#include <climits>

#include "raster/Gradient.h"
#include "render/RenderScript.h"

using namespace shadix;

TEST(GradientKinds, EachKindIsItsNameItsPositionAndTheRenderersWord) {
  const struct {
    GradientKind kind;
    const char* name;
    int index;
    bool fan;
  } kinds[] = {
      {GradientKind::Rect, "Rect", 0, false},        {GradientKind::Radiation, "Radiation", 1, true},
      {GradientKind::Hor, "Hor", 2, false},          {GradientKind::Ver, "Ver", 3, false},
      {GradientKind::Radiation1, "Radiation1", 4, true},
  };
  ASSERT_EQ(std::size(kinds), size_t(kGradientKindCount));
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_STREQ(KindName(k.kind), k.name);
    EXPECT_EQ(KindNamed(k.name), k.kind);
    EXPECT_EQ(KindIndex(k.kind), k.index);
    EXPECT_EQ(KindAt(k.index), k.kind);
    EXPECT_EQ(kGradientKinds[k.index], k.kind);
    EXPECT_EQ(IsFan(k.kind), k.fan);
    const RenderStep step = ParseStep(std::string(k.name) + "@3,4");
    EXPECT_EQ(step.op, RenderStep::Op::Draw);
    EXPECT_EQ(step.kind, k.kind);
  }
}

TEST(GradientKinds, OnlyExactNamesAndPositionsAreKinds) {
  for (const char* text : {"", "rect", "RECT", "Rect ", " Rect", "Radiation2", "Radiation1x", "Ho", "ray"})
    EXPECT_EQ(KindNamed(text), std::nullopt) << text;
  EXPECT_EQ(KindNamed(std::string_view("Rect\0", 5)), std::nullopt);
  for (int index : {-1, 5, INT_MIN, INT_MAX}) EXPECT_EQ(KindAt(index), std::nullopt) << index;
}

TEST(GradientKinds, HorCountsItsRowUpFromTheBottomAndSaturates) {
  const struct {
    int64_t height;
    int32_t y, anchor;
  } cases[] = {
      {600, 0, 600},  {600, 599, 1}, {600, 600, 0}, {600, -5, 605},
      {1, INT32_MIN, INT32_MAX},     {16384, INT32_MIN + 1, INT32_MAX},
      {0, INT32_MAX, -INT32_MAX},    {0, INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(HorAnchorY(c.height, c.y), c.anchor) << c.height << ", " << c.y;
}
