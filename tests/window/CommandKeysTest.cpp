// The picture's commands by shortcut and by button, each with its status
// text; an edit with the focus keeps its own Ctrl+C, Ctrl+Z and Delete; the
// buttons sit in the panel below the edits, name their shortcuts in their
// tooltips, are reached by Tab after the edits and never take the focus on
// a click.
#include <QClipboard>

#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

struct Command {
  const char* name;
  TButton* TForm1::*button;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  const char* keyNames;  // as the tooltip names them
  std::string status;    // what the status bar says after it
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// In an order in which each one does something: the undo before the
// redos, and Save asks (answered "saved.png") before Save As.
std::vector<Command> Commands() {
  return {
      {"Save", &TForm1::SaveButton, {{Qt::Key_S, kCtrl}}, "Ctrl+S", "Saved: saved.png"},
      {"SaveAs", &TForm1::SaveAsButton, {{Qt::Key_S, kCtrlShift}}, "Ctrl+Shift+S", "Saved: saved.png"},
      {"SaveSteps", &TForm1::SaveStepsButton, {{Qt::Key_S, kCtrl | Qt::AltModifier}}, "Ctrl+Alt+S",
       "Saved steps: saved.png"},
      {"Copy", &TForm1::CopyButton, {{Qt::Key_C, kCtrl}}, "Ctrl+C", "Copied"},
      {"Undo", &TForm1::UndoButton, {{Qt::Key_Z, kCtrl}}, "Ctrl+Z", "Undo"},
      {"Redo", &TForm1::RedoButton, {{Qt::Key_Z, kCtrlShift}, {Qt::Key_Y, kCtrl}}, "Ctrl+Shift+Z or Ctrl+Y", "Redo"},
      {"Clear", &TForm1::ClearButton, {{Qt::Key_N, kCtrl}, {Qt::Key_Delete, Qt::NoModifier}}, "Ctrl+N or Delete",
       "Cleared"},
  };
}

class CommandKeysTest : public PictureTest {
 protected:
  // Draws two steps, so that an undo and a redo have work.
  void Prepare() {
    Drag({{300, 300}});
    Drag({{400, 300}});
  }
};

TEST_F(CommandKeysTest, EveryShortcutRunsItsCommand) {
  for (const Command& c : Commands())
    for (const auto& [key, modifiers] : c.keys) {
      SCOPED_TRACE(std::string(c.name) + " by " + QKeySequence(key | modifiers).toString().toStdString());
      SaveAnswers answers({PathOf("saved.png")});
      Prepare();
      if (c.status == "Redo") Key(Qt::Key_Z, kCtrl);
      // The kinds have the focus: they take no such key themselves.
      ASSERT_EQ(QApplication::focusWidget(), form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex()));
      form->StatusBar1->SetSimpleText("");
      Key(key, modifiers);
      EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(CommandKeysTest, EveryButtonRunsItsCommandAndLeavesTheFocus) {
  // The focus in an edit stays there: a button never takes it.
  QLineEdit* edit = form->LabeledEdit1->Edit();
  edit->setFocus();
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    SaveAnswers answers({PathOf("saved.png")});
    Prepare();
    if (c.status == "Redo") Click(form->UndoButton);
    form->StatusBar1->SetSimpleText("");
    Click(form->*c.button);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(QApplication::focusWidget(), edit);
  }
}

TEST_F(CommandKeysTest, TabReachesTheButtonsAfterTheEditsAndSpacePressesThem) {
  Prepare();
  form->LabeledEdit2->Edit()->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->UndoButton->Button());
  Key(Qt::Key_Space);
  EXPECT_EQ(Status(), "Undo");
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->RedoButton->Button());
  Key(Qt::Key_Space);
  EXPECT_EQ(Status(), "Redo");
}

TEST_F(CommandKeysTest, ButtonsNameTheirShortcutsAndSitBelowTheEdits) {
  const TRect edits = form->LabeledEdit2->BoundsRect();
  std::vector<TRect> taken;
  for (const Command& c : Commands()) {
    TButton* b = form->*c.button;
    ASSERT_NE(b, nullptr) << c.name;
    const std::string tip = b->Button()->toolTip().toStdString();
    EXPECT_NE(tip.find(c.keyNames), std::string::npos) << c.name << ": " << tip;
    EXPECT_EQ(b->Parent(), form->Panel1) << c.name;
    EXPECT_TRUE(b->Button()->isVisible()) << c.name;
    // Tab reaches it; a click does not take the focus.
    EXPECT_EQ(b->Button()->focusPolicy(), Qt::TabFocus) << c.name;
    const TRect r = b->BoundsRect();
    EXPECT_GE(r.Top, edits.Bottom + 8) << c.name;
    EXPECT_GE(r.Left, edits.Left) << c.name;
    EXPECT_LE(r.Right, edits.Right) << c.name;
    for (const TRect& o : taken)
      EXPECT_TRUE(r.Right <= o.Left || o.Right <= r.Left || r.Bottom <= o.Top || o.Bottom <= r.Top) << c.name;
    taken.push_back(r);
    // The caption fits the button.
    EXPECT_LE(b->Button()->fontMetrics().horizontalAdvance(b->Button()->text()) + 4, r.Right - r.Left) << c.name;
  }
}

TEST_F(CommandKeysTest, AnEditWithTheFocusKeepsItsOwnTextKeys) {
  Drag({{300, 300}});
  TLabeledEdit* le = form->LabeledEdit2;
  QLineEdit* edit = le->Edit();
  QGuiApplication::clipboard()->setText("before");
  edit->setFocus();
  edit->selectAll();  // "0"
  Key(Qt::Key_C, kCtrl);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0");
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

  StatusLog log;
  Key(Qt::Key_Delete);  // deletes the selected text, clears nothing
  EXPECT_EQ(le->Text(), "");
  Key(Qt::Key_Z, kCtrl);  // the edit's own undo: its text comes back
  EXPECT_EQ(le->Text(), "0");
  // Each change of the text drew its fan as usual, and nothing else ran.
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{"Start Deg :0", "Select Shadrix Type: Radiation1",
                                                          "Start Deg :0"}));
  // Keys an edit has no use for still reach the commands.
  Key(Qt::Key_N, kCtrl);
  EXPECT_EQ(Status(), "Cleared");
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(CommandKeysTest, TheCaptionStaysAndClosingAsksNothing) {
  Drag({{300, 300}, {350, 320}});
  EXPECT_EQ(form->Caption(), "Shadix");
  EXPECT_EQ(form->Handle()->windowTitle(), "Shadix");
  robust::ErrorBoxes boxes;  // would answer any box that came up
  form->Close();
  EXPECT_FALSE(form->Handle()->isVisible());
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
