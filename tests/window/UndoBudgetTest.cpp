// The undo history's memory: a step keeps only the rows it changed, the
// budget counts every byte held, and the oldest steps go first.
#include "app/history/PictureHistory.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

constexpr size_t kW = 200, kH = 100, kRow = kW * 3, kWhole = kRow * kH;

// Rows [top, bottom) of the bitmap set to one byte value.
void Paint(TBitmap& bmp, int top, int bottom, uint8_t value) {
  for (int y = top; y < bottom; ++y) std::memset(bmp.ScanLine(y), value, size_t(bmp.Width()) * 3);
}

TEST(PictureHistoryTest, AStepKeepsTheBandOfRowsItChanged) {
  PictureHistory history;
  TBitmap bmp;
  Blank(bmp, kW, kH);
  history.Commit(bmp);  // from the empty bitmap: a step of no bytes
  EXPECT_EQ(history.Bytes(), kWhole);
  Paint(bmp, 10, 11, 1);
  Paint(bmp, 30, 31, 2);  // rows 10 to 30 are the band
  history.Commit(bmp);
  EXPECT_EQ(history.Bytes(), kWhole + 21 * kRow);
  history.Commit(bmp);  // nothing changed: a step of no bytes
  EXPECT_EQ(history.Bytes(), kWhole + 21 * kRow);
  EXPECT_EQ(history.UndoCount(), 3u);

  const Picture painted = PictureOf(bmp);
  ASSERT_TRUE(history.Undo(bmp));
  ASSERT_TRUE(history.Undo(bmp));
  TBitmap white;
  Blank(white, kW, kH);
  EXPECT_TRUE(SamePicture(PictureOf(bmp), PictureOf(white)));
  EXPECT_EQ(history.Bytes(), kWhole + 21 * kRow);  // undo and redo swap, they do not copy
  ASSERT_TRUE(history.Undo(bmp));
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_FALSE(history.Undo(bmp));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Redo(bmp));
  EXPECT_TRUE(SamePicture(PictureOf(bmp), painted));
  EXPECT_FALSE(history.Redo(bmp));
}

TEST(PictureHistoryTest, TheOldestStepsGoFirstAndTheBudgetHolds) {
  // Room for the picture and three whole-picture steps.
  PictureHistory history(4 * kWhole);
  TBitmap bmp;
  Blank(bmp, kW, kH);
  history.Commit(bmp);
  std::vector<Picture> states = {PictureOf(bmp)};
  for (uint8_t v = 1; v <= 6; ++v) {
    Paint(bmp, 0, int(kH), v);
    history.Commit(bmp);
    states.push_back(PictureOf(bmp));
    EXPECT_LE(history.Bytes(), history.Budget());
  }
  EXPECT_EQ(history.UndoCount(), 3u);
  for (size_t k = states.size() - 1; k > states.size() - 4; --k) {
    ASSERT_TRUE(history.Undo(bmp));
    EXPECT_TRUE(SamePicture(PictureOf(bmp), states[k - 1]));
  }
  EXPECT_FALSE(history.Undo(bmp));

  // A smaller budget drops more at once, the redo steps last.
  history.SetBudget(2 * kWhole);
  EXPECT_LE(history.Bytes(), 2 * kWhole);
  EXPECT_EQ(history.RedoCount(), 1u);
  ASSERT_TRUE(history.Redo(bmp));
  EXPECT_TRUE(SamePicture(PictureOf(bmp), states[4]));
}

TEST(PictureHistoryTest, APictureOverTheBudgetIsNotKeptUntilItFits) {
  PictureHistory history(kWhole);
  TBitmap bmp;
  Blank(bmp, kW, kH);
  history.Commit(bmp);
  bmp.SetSize(kW, kH + 1);  // one row over the budget
  history.Commit(bmp);
  EXPECT_EQ(history.UndoCount(), 0u);
  EXPECT_EQ(history.Bytes(), 0u);
  EXPECT_FALSE(history.Undo(bmp));
  EXPECT_EQ(bmp.Height(), int(kH) + 1);
  // Back within the budget: that picture is kept, the next step undoes.
  bmp.SetSize(kW, kH / 2);
  history.Commit(bmp);
  Paint(bmp, 3, 4, 7);
  history.Commit(bmp);
  ASSERT_EQ(history.UndoCount(), 1u);
  ASSERT_TRUE(history.Undo(bmp));
  TBitmap white;
  Blank(white, kW, kH / 2);
  EXPECT_TRUE(SamePicture(PictureOf(bmp), PictureOf(white)));
}

using UndoBudgetFormTest = PictureTest;

TEST_F(UndoBudgetFormTest, TheFormsBudgetDropsTheOldestDrags) {
  // The picture and three steps that change every row.
  const size_t whole = 800 * 600 * 3;
  form->SetUndoBudget(4 * whole);
  std::vector<Picture> states;
  for (int x = 100; x <= 600; x += 100) {
    Drag({{x, 300}});
    states.push_back(Now());
  }
  for (int k = 0; k < 3; ++k) {
    Click(form->UndoButton);
    EXPECT_EQ(Status(), "Undo");
    EXPECT_TRUE(SamePicture(Now(), states[states.size() - 2 - size_t(k)]));
  }
  Click(form->UndoButton);
  EXPECT_EQ(Status(), "Nothing to undo");
  // The steps that are left redo as before.
  for (int k = 0; k < 3; ++k) Click(form->RedoButton);
  EXPECT_TRUE(SamePicture(Now(), states.back()));
}

}  // namespace
