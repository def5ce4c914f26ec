// The colour boxes' "Custom..." entry: the colour dialog (answered by the
// test), the chosen colour joining the list by its value, being used from
// the next drawing on and going into the record; cancelling, choosing a
// colour twice or one that has a name; colours set from code; and the open
// list wide enough for every name.
#include <QAbstractItemView>
#include <QComboBox>
#include <optional>

#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

// #336699 as the class library holds it.
constexpr TColor kSteelBlue = 0x00996633;

// Answers the colour dialog with the given colours in turn (nothing is a
// cancel) and keeps the colour each question started from.
class ColourAnswers {
 public:
  explicit ColourAnswers(std::vector<std::optional<TColor>> colours) : answers(std::move(colours)), FSaved(AskColor) {
    AskColor = [this](QWidget*, TColor initial) -> std::optional<TColor> {
      initials.push_back(initial);
      return next < answers.size() ? answers[next++] : std::nullopt;
    };
  }
  ~ColourAnswers() { AskColor = FSaved; }
  std::vector<std::optional<TColor>> answers;
  size_t next = 0;
  std::vector<TColor> initials;

 private:
  decltype(AskColor) FSaved;
};

class CustomColourTest : public PictureTest {
 protected:
  // Where a key goes: an open list takes it, else the focused control.
  static void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* target = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  // Chooses "Custom..." as the keyboard does in the closed box: End goes
  // to the last entry.
  static void ChooseCustom(TColorBox* box) {
    box->ComboBox()->setFocus();
    KeyToFocus(Qt::Key_End);
  }
  // The texts of the entries after the named colours.
  static std::vector<std::string> EntriesAfterNames(TColorBox* box) {
    std::vector<std::string> texts;
    for (int i = int(ColorNames().size()); i < box->ComboBox()->count(); ++i)
      texts.push_back(box->ComboBox()->itemText(i).toStdString());
    return texts;
  }
  // The colour in the middle of an entry's swatch.
  static QColor SwatchOf(TColorBox* box, int index) {
    const QImage swatch = box->ComboBox()->itemIcon(index).pixmap(QSize(18, 11)).toImage();
    return swatch.pixelColor(swatch.width() / 2, swatch.height() / 2);
  }
};

TEST_F(CustomColourTest, ChosenColourJoinsTheListAndDrawsFromTheNextDrawingOn) {
  ColourAnswers answers({kSteelBlue});
  Drag({{400, 300}});
  TColorBox* box = form->ColorBox1;
  QComboBox* combo = box->ComboBox();
  const int named = int(ColorNames().size());
  ASSERT_EQ(EntriesAfterNames(box), std::vector<std::string>{"Custom..."});

  // Reached from the keyboard like any entry: Alt+Down opens the list, End
  // goes to the last entry, Return chooses.
  combo->setFocus();
  StatusLog log;
  KeyToFocus(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo->view()->isVisible());
  KeyToFocus(Qt::Key_End);
  KeyToFocus(Qt::Key_Return);
  EXPECT_EQ(answers.initials, std::vector<TColor>{clBlack});
  EXPECT_EQ(box->Selected(), kSteelBlue);
  EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{"From Color :0x00996633"});
  EXPECT_EQ(EntriesAfterNames(box), (std::vector<std::string>{"0x00996633", "Custom..."}));
  EXPECT_EQ(combo->currentIndex(), named);
  EXPECT_EQ(box->ItemCount(), named + 1);
  EXPECT_EQ(box->Colors(named), kSteelBlue);
  EXPECT_EQ(SwatchOf(box, named), QColor(0x33, 0x66, 0x99));
  // "Custom..." has room for a swatch with nothing in it.
  const QImage blank = combo->itemIcon(named + 1).pixmap(QSize(18, 11)).toImage();
  for (int y = 0; y < blank.height(); ++y)
    for (int x = 0; x < blank.width(); ++x) ASSERT_EQ(blank.pixelColor(x, y).alpha(), 0) << x << ", " << y;

  // Nothing is redrawn by the choice; the next drawing uses it.
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
  Drag({{300, 300}});
  Params custom;
  custom.from = kSteelBlue;
  DrawKind(expected, kVer, 300, 300, custom);
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));

  // The record holds it as RGB.
  SaveAnswers steps({PathOf("steps.txt")});
  Click(form->SaveStepsButton);
  EXPECT_NE(ReadFile(PathOf("steps.txt")).find("Ver@400,300\nfrom=#336699\nVer@300,300\n"), std::string::npos)
      << ReadFile(PathOf("steps.txt"));
}

TEST_F(CustomColourTest, CancelKeepsTheColourThatWasChosen) {
  // Cancelled once from a named colour and once from a colour of one's own.
  ColourAnswers answers({std::nullopt, kSteelBlue, std::nullopt});
  TColorBox* box = form->ColorBox2;
  StatusLog log;
  ChooseCustom(box);
  EXPECT_EQ(box->Selected(), clWhite);
  EXPECT_EQ(box->ComboBox()->currentText(), "clWhite");
  EXPECT_EQ(EntriesAfterNames(box), std::vector<std::string>{"Custom..."});
  EXPECT_TRUE(StatusLog::Texts().empty());

  ChooseCustom(box);
  log.Clear();
  ChooseCustom(box);
  EXPECT_EQ(answers.initials, (std::vector<TColor>{clWhite, clWhite, kSteelBlue}));
  EXPECT_EQ(box->Selected(), kSteelBlue);
  EXPECT_EQ(box->ComboBox()->currentText(), "0x00996633");
  EXPECT_EQ(EntriesAfterNames(box), (std::vector<std::string>{"0x00996633", "Custom..."}));
  EXPECT_TRUE(StatusLog::Texts().empty());
}

// The dialog would take the release of a drag in progress: a key that
// reaches "Custom..." then leaves the colour as it is.
TEST_F(CustomColourTest, NoDialogWhileAButtonIsHeld) {
  ColourAnswers answers({kSteelBlue});
  StatusLog log;
  Press(400, 300);
  ChooseCustom(form->ColorBox1);
  EXPECT_TRUE(answers.initials.empty());
  EXPECT_EQ(form->ColorBox1->ComboBox()->currentText(), "clBlack");
  Release(400, 300);
  ChooseCustom(form->ColorBox1);
  EXPECT_EQ(form->ColorBox1->Selected(), kSteelBlue);
  Move(500, 300);  // no button: draws nothing
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
}

TEST_F(CustomColourTest, AColourAlreadyListedIsChosenNotAddedAgain) {
  constexpr TColor kOlive = 0x00336699;
  struct Case {
    TColor answer;
    const char* shown;
    std::vector<std::string> after;  // the entries after the named colours
  };
  const Case cases[] = {
      {kSteelBlue, "0x00996633", {"0x00996633", "Custom..."}},
      {kOlive, "0x00336699", {"0x00996633", "0x00336699", "Custom..."}},
      {kSteelBlue, "0x00996633", {"0x00996633", "0x00336699", "Custom..."}},
      // Pure red is clRed: its named entry.
      {0x000000FF, "clRed", {"0x00996633", "0x00336699", "Custom..."}},
  };
  std::vector<std::optional<TColor>> colours;
  for (const Case& c : cases) colours.push_back(c.answer);
  ColourAnswers answers(colours);
  TColorBox* box = form->ColorBox1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    StatusLog log;
    ChooseCustom(box);
    EXPECT_EQ(box->Selected(), c.answer);
    EXPECT_EQ(box->ComboBox()->currentText().toStdString(), c.shown);
    EXPECT_EQ(EntriesAfterNames(box), c.after);
    EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{std::string("From Color :") + c.shown});
  }
  EXPECT_EQ(box->ComboBox()->findText("clRed"), box->ComboBox()->currentIndex());
}

TEST_F(CustomColourTest, AColourSetFromCodeJoinsTheListWithoutOnChange) {
  ColourAnswers answers({kSteelBlue});
  TColorBox* box = form->ColorBox2;
  StatusLog log;
  box->SetSelected(kSteelBlue);
  box->SetSelected(kSteelBlue);
  EXPECT_EQ(box->Selected(), kSteelBlue);
  EXPECT_EQ(box->ComboBox()->currentText(), "0x00996633");
  EXPECT_EQ(EntriesAfterNames(box), (std::vector<std::string>{"0x00996633", "Custom..."}));
  EXPECT_EQ(SwatchOf(box, int(ColorNames().size())), QColor(0x33, 0x66, 0x99));
  EXPECT_TRUE(StatusLog::Texts().empty());
  // A named colour selects its entry; the colour of one's own stays listed
  // and the dialog choosing it again finds it there.
  box->SetSelected(clNavy);
  EXPECT_EQ(box->ComboBox()->currentText(), "clNavy");
  EXPECT_TRUE(StatusLog::Texts().empty());
  ChooseCustom(box);
  EXPECT_EQ(box->ComboBox()->currentText(), "0x00996633");
  EXPECT_EQ(EntriesAfterNames(box), (std::vector<std::string>{"0x00996633", "Custom..."}));
  EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{"To Color :0x00996633"});
}

// The open list is as wide as its widest entry, swatch and scroll bar
// included: no name is cut short.  The closed box keeps its width.
TEST_F(CustomColourTest, TheOpenListShowsEveryNameInFull) {
  for (TColorBox* box : {form->ColorBox1, form->ColorBox2}) {
    SCOPED_TRACE(box->Name());
    QComboBox* combo = box->ComboBox();
    const int closedWidth = combo->width();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const int room = view->viewport()->width();
    const QFontMetrics metrics(view->font());
    for (const char* longest : {"clGradientInactiveCaption", "clInactiveCaptionText"})
      EXPECT_GE(room, metrics.horizontalAdvance(QString::fromLatin1(longest)) + combo->iconSize().width()) << longest;
    // What each entry's text and swatch ask for, as the list draws them.
    for (int i = 0; i < combo->count(); ++i)
      EXPECT_LE(view->sizeHintForIndex(combo->model()->index(i, 0)).width(), room) << combo->itemText(i).toStdString();
    EXPECT_EQ(combo->width(), closedWidth);
    combo->hidePopup();
  }
}

}  // namespace
