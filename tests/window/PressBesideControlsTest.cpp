// Presses that land on a control but beside what it reacts to (the empty
// panel, the status bar, a radio group right of its item texts, an edit's
// label) stay with the control: they neither draw nor start a drag.  The
// canvas under a narrowed panel is the form's, and presses there draw.
#include "window/FormFixture.h"

using namespace windowtest;

namespace {

struct Beside {
  const char* name;
  int x, y;
};
void PrintTo(const Beside& b, std::ostream* os) { *os << b.name << " (" << b.x << ", " << b.y << ")"; }

class PressBesideControlTest : public FormTest, public ::testing::WithParamInterface<Beside> {};

TEST_P(PressBesideControlTest, NeitherDrawsNorStartsADrag) {
  ShowForm();
  Press(400, 300);
  Move(420, 300);
  Release(420, 300);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  DrawKind(expected, kVer, 420, 300, Params());
  ASSERT_TRUE(CanvasShows(expected));
  const auto [name, x, y] = GetParam();
  // A click, a double click, and a drag begun there into the drawing area.
  Press(x, y);
  Release(x, y);
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, QPoint(x, y));
  Press(x, y);
  Move(500, 200);
  Move(600, 250);
  Release(600, 250);
  EXPECT_TRUE(CanvasShows(expected)) << name;
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), kVer) << name;
}

INSTANTIATE_TEST_SUITE_P(Points, PressBesideControlTest,
                         ::testing::Values(Beside{"EmptyPanel", 70, 520}, Beside{"StatusBar", 400, 590},
                                           Beside{"RadioGroupRightOfTheTexts", 120, 60},
                                           Beside{"RadiusLabel", 50, 214}),
                         [](const auto& info) { return std::string(info.param.name); });

using NarrowPanelTest = FormTest;

TEST_F(NarrowPanelTest, APressOnTheCanvasUnderItDraws) {
  ShowForm();
  // The splitter (x 139 to 141) dragged left: the panel is 20 wide and
  // cuts off the radio group and the colour boxes.
  Press(140, 300);
  Move(21, 300);
  Release(21, 300);
  ASSERT_EQ(form->Panel1->Width(), 20);
  Press(100, 60);
  Release(100, 60);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 100, 60, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

}  // namespace
