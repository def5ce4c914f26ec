// Presses, drags and releases over the client area.
#include "window/FormFixture.h"

using namespace windowtest;

namespace {

using DragTest = FormTest;

TEST_F(DragTest, APressAloneDrawsTheSelectedKindAtOnce) {
  ShowForm();
  EXPECT_TRUE(CanvasShows(TBitmap()));  // nothing drawn yet
  Press(400, 300);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(CanvasShows(expected));
  // And the screen shows the canvas: the drawing area of the window.
  const QImage shot = form->Handle()->grab().toImage();
  for (int x : {150, 399, 400, 401, 799}) EXPECT_EQ(shot.pixel(x, 300) & 0xFFFFFF, uint(form->Canvas()->Surface().pixel(x, 300) & 0xFFFFFF)) << x;
}

class DragEachKindTest : public FormTest, public ::testing::WithParamInterface<int> {};

TEST_P(DragEachKindTest, EachMoveDrawsOverThePreviousDrawing) {
  ShowForm();
  const int kind = GetParam();
  ChooseKind(kind);
  ASSERT_EQ(form->RadioGroup1->ItemIndex(), kind);
  Press(300, 200);
  Move(520, 410);
  Move(650, 120);
  Release(650, 120);
  TBitmap expected;
  Blank(expected);
  for (auto [x, y] : {std::pair{300, 200}, {520, 410}, {650, 120}}) DrawKind(expected, kind, x, y, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

std::string KindName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"Rect", "Radiation", "Hor", "Ver", "Radiation1"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, DragEachKindTest, ::testing::Values(kRect, kRadiation, kHor, kVer, kRadiation1),
                         KindName);

// From its second frame on, a fan's drag asks for its stamp, and the
// frames after it copy the stamp: the bytes are those of drawing every
// frame, at centres on the edges and corners of the client area too.
class FanDragTest : public FormTest, public ::testing::WithParamInterface<int> {};

TEST_P(FanDragTest, TakesItsStampWithTheSameBytes) {
  const int kind = GetParam();
  ShowForm();
  ChooseKind(kind);
  // ((0, 0) would be the window's centre to Qt Test.)
  const std::vector<std::pair<int, int>> points = {{500, 300}, {501, 300}, {0, 1},     {799, 0},  {799, 599},
                                                   {0, 599},   {1, 0},     {798, 300}, {450, 598}};
  Press(points[0].first, points[0].second);
  Move(points[1].first, points[1].second);
  EXPECT_TRUE(form->WaitForDragStamp());
  for (size_t k = 2; k < points.size(); ++k) Move(points[k].first, points[k].second);
  EXPECT_GT(form->DragStampBytes(), 0u);
  Release(points.back().first, points.back().second);
  // The release frees it.
  EXPECT_EQ(form->DragStampBytes(), 0u);
  TBitmap expected;
  Blank(expected);
  for (auto [x, y] : points) DrawKind(expected, kind, x, y, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

INSTANTIATE_TEST_SUITE_P(Fans, FanDragTest, ::testing::Values(kRadiation, kRadiation1), KindName);

TEST_F(DragTest, HorCountsTheAnchorUpFromTheBottomEdge) {
  ShowForm();
  ChooseKind(kHor);
  // The top row passes H, the bottom row 1 (reached with the button held,
  // since the status bar covers it).
  Press(400, 100);
  Move(400, 1);
  Move(400, 599);
  Release(400, 599);
  TBitmap expected;
  Blank(expected);
  TDrawingTraps traps;
  DrawHorGradient(Point(400, 500), &expected, clBlack, clWhite, nullptr);
  DrawHorGradient(Point(400, 599), &expected, clBlack, clWhite, nullptr);
  DrawHorGradient(Point(400, 1), &expected, clBlack, clWhite, nullptr);
  EXPECT_TRUE(CanvasShows(expected));
  // The untransformed anchor would have drawn something else.
  TBitmap wrong;
  Blank(wrong);
  DrawHorGradient(Point(400, 599), &wrong, clBlack, clWhite, nullptr);
  EXPECT_FALSE(CanvasShows(wrong));
}

struct Edge {
  int x, y;
  bool accepted;
};

class ClientEdgeTest : public FormTest, public ::testing::WithParamInterface<Edge> {};

TEST_P(ClientEdgeTest, LeftAndTopBelongRightAndBottomDoNot) {
  ShowForm();
  ChooseKind(kRect);
  Press(400, 300);
  Move(GetParam().x, GetParam().y);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kRect, 400, 300, Params());
  if (GetParam().accepted) DrawKind(expected, kRect, GetParam().x, GetParam().y, Params());
  EXPECT_TRUE(CanvasShows(expected));
  Release(400, 300);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClientEdgeTest,
                         ::testing::Values(Edge{0, 300, true}, Edge{400, 0, true}, Edge{799, 599, true},
                                           Edge{800, 300, false}, Edge{400, 600, false}, Edge{-1, 300, false},
                                           Edge{400, -1, false}, Edge{900, 700, false}));

TEST_F(DragTest, RightAndMiddleButtonsDrawNothingButMovesAreRecorded) {
  ShowForm();
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    Press(300, 300, b);
    Move(450, 250);
    Release(450, 250, b);
  }
  EXPECT_TRUE(CanvasShows(TBitmap()));
  // The last move inside was recorded: a wheel turn draws the fan there.
  ChooseKind(kRadiation);
  Wheel(120);
  TBitmap expected;
  Blank(expected);
  Params p;
  p.radius = 51.3f;
  DrawKind(expected, kRadiation, 450, 250, p);
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(DragTest, AReleaseOutsideTheWindowStillEndsTheDrag) {
  ShowForm();
  Press(400, 300);
  Move(950, 300);
  Release(950, 300);
  Move(600, 200);  // no button held: no drawing
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(DragTest, IgnoredMoveLeavesTheLastPositionAlone) {
  ShowForm();
  Move(500, 200);
  Press(600, 300, Qt::RightButton);
  Move(820, 300);  // outside: ignored entirely
  Release(820, 300, Qt::RightButton);
  ChooseKind(kRadiation);
  Wheel(120);
  TBitmap expected;
  Blank(expected);
  Params p;
  p.radius = 51.3f;
  DrawKind(expected, kRadiation, 600, 300, p);
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(DragTest, NoKindSelectedDrawsNothing) {
  ShowForm();
  form->RadioGroup1->SetItemIndex(-1);
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), -1);
  Press(400, 300);
  Move(500, 300);
  Release(500, 300);
  EXPECT_TRUE(CanvasShows(TBitmap()));
}

TEST_F(DragTest, ANewColourIsUsedFromTheNextDrawingOn) {
  ShowForm();
  Press(400, 300);
  Release(400, 300);
  QComboBox* box = form->ColorBox1->ComboBox();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // clBlack -> clMaroon
  EXPECT_EQ(Status(), "From Color :clMaroon");
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(CanvasShows(expected));  // nothing redrawn yet
  Press(300, 300);
  Release(300, 300);
  Params maroon;
  maroon.from = clMaroon;
  DrawKind(expected, kVer, 300, 300, maroon);
  EXPECT_TRUE(CanvasShows(expected));
}

}  // namespace
