// Undo and redo on the real form: each drag (press to release), wheel
// notch, edit change and Clear is one step; undo brings back exactly the
// bytes and size before it and shows them, redo the bytes after it; the
// parameters stay as they are.
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

using UndoRedoTest = PictureTest;

TEST_F(UndoRedoTest, EveryKindOfStepUndoesAndRedoesToTheByte) {
  // The picture after each step; the first is the bitmap before any move.
  std::vector<Picture> states = {Now()};
  std::vector<std::string> names;
  auto step = [&](const std::string& name) {
    states.push_back(Now());
    names.push_back(name);
  };

  Drag({{300, 200}, {310, 220}, {330, 240}});  // "Ver", three drawings
  step("drag");
  ChooseKind(kRadiation);
  Wheel(120);
  step("wheel up");
  Wheel(-120, 600, 100);
  step("wheel down");
  TypeInto(form->LabeledEdit1, "7");  // each change of the text draws
  step("radius 7");
  QTest::keyClick(form->LabeledEdit1->Edit(), '5');
  step("radius 75");
  ResizeClient(900, 650);
  ChooseKind(kRect);
  Drag({{850, 620}, {860, 600}});  // the bitmap grows inside the step
  step("drag after resize");
  Click(form->ClearButton);
  step("clear");
  ChooseKind(kHor);
  // Out of the window and released far outside: still one step.
  Drag({{400, 300}, {500, 700}, {450, 350}, {-20, 900}});
  step("drag released outside");
  TypeInto(form->LabeledEdit2, "-");
  step("angle -");
  QTest::keyClick(form->LabeledEdit2->Edit(), '9');
  step("angle -9");
  ASSERT_FALSE(HasFailure());
  for (size_t k = 1; k < states.size(); ++k) EXPECT_FALSE(states[k] == states[k - 1]) << names[k - 1] << " drew nothing";
  EXPECT_EQ(Bitmap().Width(), 900);
  EXPECT_EQ(Bitmap().Height(), 650);
  const int kind = form->RadioGroup1->ItemIndex();

  for (size_t k = states.size() - 1; k > 0; --k) {
    Click(form->UndoButton);
    EXPECT_TRUE(SamePicture(Now(), states[k - 1])) << "undo of " << names[k - 1];
    EXPECT_TRUE(CanvasShows(Bitmap())) << "undo of " << names[k - 1];
    EXPECT_EQ(Status(), "Undo");
  }
  Click(form->UndoButton);
  EXPECT_EQ(Status(), "Nothing to undo");
  EXPECT_TRUE(SamePicture(Now(), states[0]));
  for (size_t k = 1; k < states.size(); ++k) {
    Click(form->RedoButton);
    EXPECT_TRUE(SamePicture(Now(), states[k])) << "redo of " << names[k - 1];
    EXPECT_TRUE(CanvasShows(Bitmap())) << "redo of " << names[k - 1];
    EXPECT_EQ(Status(), "Redo");
  }
  Click(form->RedoButton);
  EXPECT_EQ(Status(), "Nothing to redo");
  // The parameters are not part of the history.
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), kind);
  EXPECT_EQ(form->LabeledEdit1->Text(), "75");
  EXPECT_EQ(form->LabeledEdit2->Text(), "-9");
}

TEST_F(UndoRedoTest, ANewDrawingAfterAnUndoDropsTheRedoSteps) {
  Drag({{200, 200}, {220, 210}});
  const Picture first = Now();
  Drag({{400, 300}});
  Drag({{500, 300}});
  Click(form->UndoButton);
  Click(form->UndoButton);
  ASSERT_TRUE(SamePicture(Now(), first));
  ChooseKind(kRect);
  Drag({{600, 100}});
  const Picture third = Now();
  Click(form->RedoButton);
  EXPECT_EQ(Status(), "Nothing to redo");
  EXPECT_TRUE(SamePicture(Now(), third));
  Click(form->UndoButton);
  EXPECT_TRUE(SamePicture(Now(), first));
}

TEST_F(UndoRedoTest, UndoInTheMiddleOfADragEndsTheDragFirst) {
  // With the button still held, what the drag drew so far is one step and
  // is undone; the drag goes on drawing as a new step, which drops it from
  // the redo side.
  Press(300, 300);
  Move(320, 300);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Status(), "Undo");
  EXPECT_TRUE(SamePicture(Now(), Picture{}));  // as before the first drawing
  Move(340, 300);
  Release(340, 300);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 340, 300, Params());
  const Picture after = PictureOf(expected);
  EXPECT_TRUE(SamePicture(Now(), after));
  Click(form->UndoButton);
  EXPECT_TRUE(SamePicture(Now(), Picture{}));
  Click(form->UndoButton);
  EXPECT_EQ(Status(), "Nothing to undo");
  Click(form->RedoButton);
  EXPECT_TRUE(SamePicture(Now(), after));
  Click(form->RedoButton);
  EXPECT_EQ(Status(), "Nothing to redo");
}

}  // namespace
