// The window in German: the program's own texts (its buttons, their hints,
// the colour boxes' names for screen readers) come from the built-in
// translation, Qt's own texts from Qt's, and what the window says of the
// drawing (the kinds, the labels, the parameter texts of the status bar)
// stays as it is in every language.
#include <QLibraryInfo>
#include <QTranslator>

#include "window/FormFixture.h"

using namespace windowtest;

namespace {

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    ASSERT_TRUE(ours.load(QStringLiteral(":/i18n/shadix_de.qm")));
    QCoreApplication::installTranslator(&ours);
    Application->CreateForm(Form1);
  }
  void TearDown() override {
    Free(Form1);
    Form1 = nullptr;
    QCoreApplication::removeTranslator(&ours);
  }
  QTranslator ours;
};

std::vector<TButton*> Buttons(TForm1* form) {
  std::vector<TButton*> buttons;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form->Components(i))) buttons.push_back(b);
  return buttons;
}

TEST_F(TranslationTest, EveryButtonAndHintIsShownInGerman) {
  const std::vector<TButton*> buttons = Buttons(Form1);
  ASSERT_GE(buttons.size(), 11u);
  for (TButton* b : buttons) {
    SCOPED_TRACE(b->Name());
    const QString shown = b->Button()->text(), hint = b->Button()->toolTip();
    EXPECT_NE(shown.toStdString(), b->Caption()) << "no German caption";
    EXPECT_NE(hint.toStdString(), b->Hint()) << "no German hint";
    EXPECT_FALSE(shown.isEmpty());
  }
  EXPECT_EQ(Form1->UndoButton->Button()->text(), QStringLiteral("Zurück"));
  EXPECT_EQ(Form1->ColorBox1->Handle()->accessibleName(), QStringLiteral("Startfarbe"));
  // The layout's own value is kept: a record or a test reads the same.
  EXPECT_EQ(Form1->UndoButton->Caption(), "Undo");
}

TEST_F(TranslationTest, TheDrawingsOwnTextsStayAsTheyAre) {
  EXPECT_EQ(Form1->RadioGroup1->Caption(), "Shadrix Type");
  EXPECT_EQ(Form1->RadioGroup1->Buttons(0)->text(), QStringLiteral("Rect"));
  EXPECT_EQ(Form1->CheckBox1->Box()->text(), QStringLiteral("Not DoubleBuffered"));
  EXPECT_EQ(Form1->LabeledEdit1->EditLabel()->Label()->text(), QStringLiteral("Radiation Radius"));
  StatusLog log;
  Form1->ColorBox1->SetSelected(clRed);
  Form1->ColorBox1Change(Form1->ColorBox1);
  EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{"From Color :clRed"});
}

TEST(QtTranslation, QtsOwnDialogTextsAreThereInGerman) {
  QTranslator qt;
  ASSERT_TRUE(qt.load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      << "Qt's translations are missing (qt6-translations-l10n, which scripts/install-deps installs)";
  QCoreApplication::installTranslator(&qt);
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
  QCoreApplication::removeTranslator(&qt);
}

}  // namespace
