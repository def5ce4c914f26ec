// The wheel, the two edits, the radio group, the check box, the colour
// boxes and resizing, each with the texts it leaves on the status bar.
#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>

#include "window/FormFixture.h"

using namespace windowtest;

namespace {

using ParameterTest = FormTest;

// One row of the wheel table. Each delta is one wheel event and 120 is one notch; an empty list of
// texts means the wheel must leave the status bar alone.
struct WheelCase {
  const char* name;
  int kind;
  const char* radiusText;  // typed into the radius edit first, or null
  std::vector<int> deltas;
  std::vector<std::string> texts;  // the status texts the notches leave
};

// FormTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WheelTest : public FormTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, NotchesSetTheParameterAndEchoIt) {
  ShowForm();
  const WheelCase& c = GetParam();
  // The radius goes in first because changing that edit selects Radiation, which would undo the
  // case's kind. It is set from code since "1023" is longer than the three characters the edit
  // lets a user type. The log starts after both, so it holds the wheel's texts alone.
  if (c.radiusText) form->LabeledEdit1->SetText(c.radiusText);
  form->RadioGroup1->SetItemIndex(c.kind);
  StatusLog log;
  for (int d : c.deltas) Wheel(d);
  EXPECT_EQ(StatusLog::Texts(), c.texts);
}

// A notch is worth 1.2, so -240 takes off 2.4: 1.2, -1.2, -3.6. The first case climbs from 50.1,
// the value it comes back to, not from the 50 in the edit. Past a limit the raw value is echoed
// first and then the limited one: 1023 gives 1024.2, then 1024. The long decimals are
// single-precision values shown to 15 digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelTest,
    ::testing::Values(
        WheelCase{"RadiusUpAndBack", kRadiation, nullptr, {120, -120},
                  {"Radius :51.2999992370605", "Radius :50.0999984741211"}},
        WheelCase{"RadiusPastTheTop", kRadiation, "1023", {120}, {"Radius :1024.19995117188", "Radius :1024"}},
        WheelCase{"RadiusBelowZero", kRadiation, "1", {-120}, {"Radius :-0.200000002980232", "Radius :0"}},
        WheelCase{"StartAngleIsUnbounded", kRadiation1, nullptr, {120, -240, -240},
                  {"Start Deg :1.20000004768372", "Start Deg :-1.19999992847443", "Start Deg :-3.59999990463257"}},
        WheelCase{"RectOnlyResizes", kRect, nullptr, {120}, {}},
        WheelCase{"HorOnlyResizes", kHor, nullptr, {120}, {}},
        WheelCase{"VerOnlyResizes", kVer, nullptr, {-120}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterTest, WheelDrawsTheFanAtTheCornerBeforeAnyMove) {
  ShowForm();
  ChooseKind(kRadiation1);
  Wheel(120);
  TBitmap expected;
  Blank(expected);
  Params p;
  // One notch up from 0. The centre stays at (0, 0) because no mouse move has come before the
  // wheel.
  p.startDeg = 1.2f;
  TDrawingTraps traps;
  DrawConicGradient(p.startDeg, Point(0, 0), &expected, p.radius, p.from, p.to, nullptr);
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(ParameterTest, WheelOverAControlReachesTheForm) {
  ShowForm();
  ChooseKind(kRadiation);
  // The geometry is relative to the panel, but the panel stands at the form's (0, 0), so the
  // numbers serve as form coordinates: about (68, 269).
  const QPoint overEdit = form->LabeledEdit2->Handle()->geometry().center();
  Wheel(120, overEdit.x(), overEdit.y());
  EXPECT_EQ(Status(), "Radius :51.2999992370605");
}

TEST_F(ParameterTest, RadiusEditDeletingAndTypingDigits) {
  ShowForm();
  QLineEdit* e = form->LabeledEdit1->Edit();
  e->setFocus();
  // Puts the cursor at the end without selecting, so Backspace takes one digit and not the whole
  // text.
  e->end(false);
  StatusLog log;
  QTest::keyClick(e, Qt::Key_Backspace);  // "50" -> "5"
  // The radius is echoed before the kind. The kind's text comes only because the form started on
  // Ver; the next Backspace finds Radiation already chosen and leaves one text.
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Radius :5", "Select Shadrix Type: Radiation"}));
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), kRadiation);
  log.Clear();
  QTest::keyClick(e, Qt::Key_Backspace);  // "" gives the default 1; the kind stays
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Radius :1"}));
  log.Clear();
  QTest::keyClicks(e, "120");
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Radius :1", "Radius :12", "Radius :120"}));
  // A fourth digit and anything but digits are refused.
  log.Clear();
  // The edit is full at three characters. A refused key changes no text, so nothing may be logged
  // either.
  QTest::keyClicks(e, "7");
  e->setCursorPosition(0);
  QTest::keyClicks(e, "-");
  EXPECT_EQ(form->LabeledEdit1->Text(), "120");
  EXPECT_TRUE(StatusLog::Texts().empty());
}

TEST_F(ParameterTest, RadiusEditRedrawsTheFanAtTheLastPosition) {
  ShowForm();
  // The move sets the centre that the later redraws use; no button is pressed.
  Move(500, 300);
  TypeInto(form->LabeledEdit1, "80");
  TBitmap expected;
  Blank(expected);
  Params p;
  // The passes share one bitmap and run in this order, since the canvas keeps earlier drawings
  // beneath later ones; 80 must come last.
  for (float r : {1.0f, 8.0f, 80.0f}) {  // "" then "8" then "80"
    p.radius = r;
    DrawKind(expected, kRadiation, 500, 300, p);
  }
  EXPECT_TRUE(CanvasShows(expected));
}

struct AngleCase {
  const char* name;
  const char* text;
  const char* status;
};

class AngleEditTest : public FormTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleEditTest, TextIsReadAsAnInteger) {
  ShowForm();
  // Chosen beforehand so that the edit has no kind to change. Otherwise the kind's text would
  // follow the angle's and be the last one on the status bar.
  form->RadioGroup1->SetItemIndex(kRadiation1);
  TypeInto(form->LabeledEdit2, GetParam().text);
  EXPECT_EQ(form->LabeledEdit2->Text(), GetParam().text);
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), kRadiation1);
}

// A leading blank is skipped and a dollar sign reads hexadecimal, 1F being 31. Text that is not
// wholly a number counts as 0, not as its leading digits: "4g" is 0, not 4. The empty text is 0
// too, where the radius edit gives 1.
INSTANTIATE_TEST_SUITE_P(Texts, AngleEditTest,
                         ::testing::Values(AngleCase{"Minus", "-45", "Start Deg :-45"},
                                           AngleCase{"LeadingBlank", " 45", "Start Deg :45"},
                                           AngleCase{"Dollar", "$1F", "Start Deg :31"},
                                           AngleCase{"TrailingBlank", "45 ", "Start Deg :0"},
                                           AngleCase{"Letter", "4g", "Start Deg :0"},
                                           AngleCase{"Empty", "", "Start Deg :0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterTest, AngleEditSelectsRadiation1BeforeItDraws) {
  ShowForm();
  StatusLog log;
  TypeInto(form->LabeledEdit2, "9");
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Start Deg :9", "Select Shadrix Type: Radiation1"}));
  EXPECT_EQ(form->LabeledEdit2->Text(), "9");
  // The 9 is already there, so three of the four zeros fit.
  QTest::keyClicks(form->LabeledEdit2->Edit(), "0000");  // four characters at most
  EXPECT_EQ(form->LabeledEdit2->Text(), "9000");
}

TEST_F(ParameterTest, RadioGroupShowsTheKindAndRedrawsNothing) {
  ShowForm();
  Press(400, 300);
  Release(400, 300);
  ChooseKind(kHor);
  EXPECT_EQ(Status(), "Select Shadrix Type: Hor");
  TBitmap expected;
  Blank(expected);
  // The expected picture is still of kVer, the kind in force at the press; choosing Hor afterwards
  // must leave it standing.
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(ParameterTest, ItemIndexFromCodeClicksOnlyOnANewValue) {
  ShowForm();
  form->RadioGroup1->SetItemIndex(0);
  EXPECT_EQ(Status(), "Select Shadrix Type: Rect");  // before the assignment returned
  EXPECT_TRUE(form->RadioGroup1->Buttons(0)->isChecked());
  StatusLog log;
  // The index is 0 already, so the handler must not run again.
  form->RadioGroup1->SetItemIndex(0);
  EXPECT_TRUE(StatusLog::Texts().empty());
}

TEST_F(ParameterTest, CheckBoxSwitchesDoubleBufferingAndItsCaption) {
  ShowForm();
  const std::string before = Status();
  QCheckBox* box = form->CheckBox1->Box();
  // Aims at the indicator at the left end. The widget's centre, where mouseClick goes by default,
  // can lie right of the text, where a check box takes no click.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_TRUE(form->CheckBox1->Checked());
  EXPECT_TRUE(form->DoubleBuffered());
  EXPECT_EQ(form->CheckBox1->Caption(), "DoubleBuffered");
  EXPECT_EQ(box->text(), "DoubleBuffered");
  // The panel follows the form; the edits keep their own setting.
  EXPECT_TRUE(form->Panel1->DoubleBuffered());
  EXPECT_TRUE(form->LabeledEdit1->DoubleBuffered());
  // False while the form is true: the status bar does not follow the form either.
  EXPECT_FALSE(form->StatusBar1->DoubleBuffered());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_FALSE(form->DoubleBuffered());
  EXPECT_FALSE(form->Panel1->DoubleBuffered());
  EXPECT_EQ(form->CheckBox1->Caption(), "Not DoubleBuffered");
  EXPECT_EQ(Status(), before);
}

TEST_F(ParameterTest, ColourBoxesEchoTheUsersChoice) {
  ShowForm();
  QComboBox* to = form->ColorBox2->ComboBox();
  to->setFocus();
  // On a closed box the arrow changes the choice at once and counts as the user's.
  QTest::keyClick(to, Qt::Key_Up);  // clWhite -> clAqua
  EXPECT_EQ(Status(), "To Color :clAqua");
  EXPECT_EQ(form->ColorBox2->Selected(), clAqua);
  QComboBox* from = form->ColorBox1->ComboBox();
  from->setFocus();
  from->showPopup();
  // Choosing from the list: a system colour, shown by its identifier.
  const int btnFace = from->findText("clBtnFace");
  // The row is found by name, so its place in the list is free to change; findText gives -1 if it
  // is missing.
  ASSERT_GE(btnFace, 0);
  // This only moves the highlight; Return in the list makes the choice.
  from->view()->setCurrentIndex(from->model()->index(btnFace, 0));
  QTest::keyClick(from->view(), Qt::Key_Return);
  EXPECT_EQ(Status(), "From Color :clBtnFace");
  // Setting the colour from code is no choice of the user's.
  StatusLog log;
  form->ColorBox1->SetSelected(clRed);
  EXPECT_TRUE(StatusLog::Texts().empty());
}

// The open list shows sixteen rows with a scroll bar for the rest and stays
// on the screen, wherever the box is and whichever colour is chosen.
TEST_F(ParameterTest, TheColourListShowsSixteenRowsAndScrolls) {
  ShowForm();
  for (TColorBox* box : {form->ColorBox1, form->ColorBox2}) {
    QComboBox* combo = box->ComboBox();
    // With no more colours than visible rows there would be nothing to scroll.
    ASSERT_GT(combo->count(), TColorBox::kVisibleColors);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The list's height and place are read only once its window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const int row = view->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    // Whole rows only: a viewport a few pixels short of the full number divides to one less, so
    // both results are accepted.
    const int rows = view->viewport()->height() / row;
    EXPECT_GE(rows, TColorBox::kVisibleColors - 1) << box->Name();
    EXPECT_LE(rows, TColorBox::kVisibleColors) << box->Name();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible()) << box->Name();
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0) << box->Name();
    const QRect list = view->window()->geometry(), screen = combo->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(list)) << box->Name() << ": the list spans rows " << list.top() << " to "
                                       << list.bottom();
    // Closed before the next box opens its own list.
    combo->hidePopup();
  }
}

TEST_F(ParameterTest, ResizingShowsTheClientSizeAndRealigns) {
  ShowForm();
  form->Handle()->resize(1024, 700);
  QTRY_COMPARE(QString::fromStdString(Status()), QString("Client Rect: 1024 X 700"));
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 1024, 700));
  // The status bar keeps its height of 19, so it starts at 700 - 19 = 681, and the panel and
  // splitter fill what is above.
  EXPECT_EQ(form->StatusBar1->BoundsRect(), Rect(0, 681, 1024, 700));
  EXPECT_EQ(form->Panel1->Height(), 681);
  EXPECT_EQ(form->Splitter1->Height(), 681);
}

TEST_F(ParameterTest, SplitterDragsThePanelWidth) {
  ShowForm();
  // The splitter stands at x 139 to 141 of the client area.
  Press(140, 300);
  // The drag is 60 to the right, so the panel grows from 139 to 199 and the splitter follows its
  // edge.
  Move(200, 300);
  Release(200, 300);
  EXPECT_EQ(form->Panel1->Width(), 199);
  EXPECT_EQ(form->Splitter1->Left(), 199);
  // Down to one pixel and no further, without snapping shut.
  Press(200, 300);
  // A move of 500 to the left would make the width negative. The splitter's MinSize of 1 stops it
  // there, and with AutoSnap off the panel stays visible.
  Move(-300, 300);
  Release(-300, 300);
  EXPECT_EQ(form->Panel1->Width(), 1);
  EXPECT_TRUE(form->Panel1->Handle()->isVisible());
}

}  // namespace
