// A bitmap that cannot be allocated, in the real form: the error box shows
// the bitmap's message, and at the next move the form works again with
// nothing lost (the drawing so far, the drag, the parameters).
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstring>
#include <vector>

#include "ErrorBoxes.h"
#include "FailingAllocation.h"
#include "FormPeek.h"
#include "window/FormFixture.h"

namespace robust {
namespace {

using namespace windowtest;

std::vector<uint8_t> Pixels(const TBitmap& bmp) {
  std::vector<uint8_t> out;
  for (int y = 0; y < bmp.Height() && bmp.Width() > 0; ++y) {
    const auto* row = static_cast<const uint8_t*>(bmp.ScanLine(y));
    out.insert(out.end(), row, row + size_t(bmp.Width()) * 3);
  }
  return out;
}

class BitmapAllocation : public FormTest {
 protected:
  void TearDown() override {
    FailAllocationsFrom(0);
    FormTest::TearDown();
  }

  // Draws "Ver" at (x, y) by a press and release, as a person clicks.
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
};

TEST_F(BitmapAllocation, AFailedAllocationIsShownAndTheNextMoveWorks) {
  ShowForm();
  ErrorBoxes boxes;
  Click(500, 300);  // "Ver" at (500, 300)
  const TBitmap* bmp = FormBitmap(form);
  ASSERT_EQ(bmp->Width(), 800);
  const std::vector<uint8_t> drawn = Pixels(*bmp);

  form->Handle()->resize(900, 650);
  QTRY_COMPARE(form->ClientWidth(), 900);
  FailAllocationsFrom(1);
  Move(600, 320);
  QTRY_COMPARE(int(boxes.texts.size()), 1);
  EXPECT_GE(FailedAllocations(), 1u);
  EXPECT_EQ(boxes.texts[0], "Not enough memory for a bitmap of 900 x 600 pixels");
  // The bitmap keeps its size and its pixels.
  EXPECT_EQ(bmp->Width(), 800);
  EXPECT_EQ(bmp->Height(), 600);
  EXPECT_EQ(Pixels(*bmp), drawn);

  // The next move resizes the bitmap, keeping the drawing, and the next
  // press draws over it.
  FailAllocationsFrom(0);
  Move(610, 330);
  EXPECT_EQ(bmp->Width(), 900);
  EXPECT_EQ(bmp->Height(), 650);
  TBitmap expected;
  Blank(expected, 800, 600);
  DrawKind(expected, kVer, 500, 300, Params());
  expected.SetSize(900, 650);
  EXPECT_EQ(Pixels(*bmp), Pixels(expected));
  ChooseKind(kRect);
  Click(620, 340);
  DrawKind(expected, kRect, 620, 340, Params());
  EXPECT_EQ(Pixels(*bmp), Pixels(expected));
  EXPECT_TRUE(CanvasShows(expected));
  EXPECT_EQ(int(boxes.texts.size()), 1);
  EXPECT_EQ(Status(), "Select Shadrix Type: Rect");
}

TEST_F(BitmapAllocation, AHugeWindowIsShownAsAnErrorAndTheProgramGoesOn) {
  // An X server holds no window of Qt's largest size (nor the back buffer
  // it would need); the offscreen platform makes one in name only.
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs the offscreen platform";
  ShowForm();
  ErrorBoxes boxes;
  Click(500, 300);
  const TBitmap* bmp = FormBitmap(form);
  // The largest window Qt makes: its bitmap would need far more than the
  // 1 GiB a bitmap may hold.
  form->Handle()->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QCoreApplication::processEvents();
  Move(700, 400);
  QTRY_COMPARE(int(boxes.texts.size()), 1);
  EXPECT_NE(boxes.texts[0].find("Not enough memory for a bitmap of"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(bmp->Width(), 800);
  EXPECT_EQ(bmp->Height(), 600);
  // The wheel and the edits resize the bitmap too: the same error, shown.
  ChooseKind(kRadiation);
  Wheel(120);
  QTRY_COMPARE(int(boxes.texts.size()), 2);

  form->Handle()->resize(640, 480);
  QTRY_COMPARE(form->ClientWidth(), 640);
  Click(300, 200);
  EXPECT_EQ(bmp->Width(), 640);
  EXPECT_EQ(bmp->Height(), 480);
  EXPECT_EQ(int(boxes.texts.size()), 2);
}

}  // namespace
}  // namespace robust
