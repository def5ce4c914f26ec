// The controls used from the keyboard alone: Tab and Shift+Tab go round
// them in the layout's tab order, the arrow keys choose a kind, the colour
// boxes open and choose, Space toggles the check box and the edits take
// typing, each with the texts the same choice by mouse leaves.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include "window/FormFixture.h"

using namespace windowtest;

namespace {

class KeyboardTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
    ActivateForm();
  }

  // Where a key goes: an open list takes it, else the focused control.
  static QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QTest::keyClick(target, key, modifiers);
  }
  static void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) Key(Qt::Key_Tab);
  }
  static void BackTab() { Key(Qt::Key_Backtab, Qt::ShiftModifier); }
  static void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(KeyTarget(), *c);
  }

  QWidget* Focused() const { return QApplication::focusWidget(); }
  QWidget* KindButton(int kind) const { return form->RadioGroup1->Buttons(kind); }
};

TEST_F(KeyboardTest, TabAndShiftTabGoRoundTheControlsInTheLayoutsOrder) {
  // Tab order 0 to 5 inside the panel: the kinds, the end colour, the start
  // colour, the check box, the radius, the start angle; then the command
  // buttons below the edits.  The kinds are one stop, at the chosen kind,
  // which has the focus when the window opens.
  const std::vector<QWidget*> order = {KindButton(kVer),
                                       form->ColorBox2->ComboBox(),
                                       form->ColorBox1->ComboBox(),
                                       form->CheckBox1->Box(),
                                       form->LabeledEdit1->Edit(),
                                       form->LabeledEdit2->Edit(),
                                       form->UndoButton->Button(),
                                       form->RedoButton->Button(),
                                       form->CopyButton->Button(),
                                       form->ClearButton->Button(),
                                       form->SaveButton->Button(),
                                       form->SaveAsButton->Button(),
                                       form->SaveStepsButton->Button(),
                                       form->OpenButton->Button(),
                                       form->SwapButton->Button(),
                                       form->PrintButton->Button(),
                                       form->AboutButton->Button()};
  StatusLog log;
  ASSERT_EQ(Focused(), order[0]);
  for (size_t i = 1; i <= order.size(); ++i) {
    Tab();
    EXPECT_EQ(Focused(), order[i % order.size()]) << "Tab number " << i;
  }
  for (size_t i = order.size(); i-- > 0;) {
    BackTab();
    EXPECT_EQ(Focused(), order[i]) << "Shift+Tab back to stop " << i;
  }
  // Moving the focus chooses nothing.
  EXPECT_TRUE(StatusLog::Texts().empty());
}

TEST_F(KeyboardTest, TheKindsStopFollowsTheChoice) {
  ChooseKind(kRect);
  form->AboutButton->Button()->setFocus(Qt::OtherFocusReason);
  Tab();
  EXPECT_EQ(Focused(), KindButton(kRect));
  Tab();
  BackTab();
  EXPECT_EQ(Focused(), KindButton(kRect));
}

TEST_F(KeyboardTest, ArrowKeysChooseTheNextOrPreviousKindRoundTheEnds) {
  struct Step {
    Qt::Key key;
    int kind;
  };
  // From "Ver", the kind at start.
  const Step steps[] = {{Qt::Key_Down, kRadiation1}, {Qt::Key_Down, kRect},  {Qt::Key_Up, kRadiation1},
                        {Qt::Key_Left, kVer},        {Qt::Key_Right, kRadiation1}, {Qt::Key_Right, kRect},
                        {Qt::Key_Right, kRadiation}};
  ASSERT_EQ(Focused(), KindButton(kVer));
  for (const Step& s : steps) {
    StatusLog log;
    Key(s.key);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), s.kind);
    EXPECT_TRUE(form->RadioGroup1->Buttons(s.kind)->isChecked());
    EXPECT_EQ(Focused(), KindButton(s.kind));
    EXPECT_EQ(StatusLog::Texts(),
              std::vector<std::string>{"Select Shadrix Type: " + form->RadioGroup1->Items[s.kind]});
  }
}

TEST_F(KeyboardTest, ColourBoxesChooseWithArrowsAndOpenTheirList) {
  Tab();  // the end colour, clWhite
  ASSERT_EQ(Focused(), form->ColorBox2->ComboBox());
  StatusLog log;
  Key(Qt::Key_Up);  // closed: the arrow chooses at once
  EXPECT_EQ(form->ColorBox2->Selected(), clAqua);
  EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{"To Color :clAqua"});

  Tab();  // the start colour, clBlack
  QComboBox* from = form->ColorBox1->ComboBox();
  ASSERT_EQ(Focused(), from);
  log.Clear();
  // F4 opens the list; Escape closes it and chooses nothing.
  Key(Qt::Key_F4);
  ASSERT_TRUE(from->view()->isVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(from->view()->isVisible());
  EXPECT_EQ(form->ColorBox1->Selected(), clBlack);
  EXPECT_TRUE(StatusLog::Texts().empty());
  // Alt+Down opens it too; the arrows walk the list and Return chooses:
  // four down from clBlack is clNavy.
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(from->view()->isVisible());
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
  EXPECT_TRUE(StatusLog::Texts().empty());
  Key(Qt::Key_Return);
  EXPECT_FALSE(from->view()->isVisible());
  EXPECT_EQ(form->ColorBox1->Selected(), clNavy);
  EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{"From Color :clNavy"});
  EXPECT_EQ(Focused(), from);
}

TEST_F(KeyboardTest, SpaceTogglesTheCheckBox) {
  Tab(3);
  ASSERT_EQ(Focused(), form->CheckBox1->Box());
  StatusLog log;
  Key(Qt::Key_Space);
  EXPECT_TRUE(form->CheckBox1->Checked());
  EXPECT_TRUE(form->DoubleBuffered());
  EXPECT_EQ(form->CheckBox1->Caption(), "DoubleBuffered");
  Key(Qt::Key_Space);
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_FALSE(form->DoubleBuffered());
  EXPECT_EQ(form->CheckBox1->Caption(), "Not DoubleBuffered");
  EXPECT_TRUE(StatusLog::Texts().empty());
}

TEST_F(KeyboardTest, TabbedIntoEditsReplaceTheirTextByTyping) {
  // Tab selects an edit's whole text, so typing replaces it.
  Tab(4);
  ASSERT_EQ(Focused(), form->LabeledEdit1->Edit());
  StatusLog log;
  Type("120");
  EXPECT_EQ(form->LabeledEdit1->Text(), "120");
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Radius :1", "Select Shadrix Type: Radiation",
                                                          "Radius :12", "Radius :120"}));
  Tab();
  ASSERT_EQ(Focused(), form->LabeledEdit2->Edit());
  log.Clear();
  Type("-45");
  EXPECT_EQ(form->LabeledEdit2->Text(), "-45");
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Start Deg :0", "Select Shadrix Type: Radiation1",
                                                          "Start Deg :-4", "Start Deg :-45"}));
  // Each keystroke drew its fan around the corner (no move yet), each over
  // the last.
  TBitmap expected;
  Blank(expected);
  const Params p;
  TDrawingTraps traps;
  for (float radius : {1.0f, 12.0f, 120.0f})
    DrawRadialGradient(Point(0, 0), &expected, radius, p.from, p.to, nullptr);
  for (float deg : {0.0f, -4.0f, -45.0f})
    DrawConicGradient(deg, Point(0, 0), &expected, 120.0f, p.from, p.to, nullptr);
  EXPECT_TRUE(CanvasShows(expected));
}

}  // namespace
