// The window in German: the program's own texts (its buttons, their hints,
// the colour boxes' names for screen readers, the dialogs, questions, error
// messages and the commands' status texts) come from the built-in
// translation, Qt's own texts from Qt's, and what the window says of the
// drawing (the kinds, the labels, the parameter texts of the status bar)
// stays as it is in every language.
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <map>

#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

// The form, shown, with the program's German installed before it is made.
class TranslationTest : public PictureTest {
 protected:
  void SetUp() override {
    Application->Initialize();
    ASSERT_TRUE(ours.load(QStringLiteral(":/i18n/shadix_de.qm")));
    QCoreApplication::installTranslator(&ours);
    PictureTest::SetUp();
  }
  void TearDown() override {
    PictureTest::TearDown();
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
  QComboBox* colours = Form1->ColorBox1->ComboBox();
  EXPECT_EQ(colours->itemText(colours->count() - 1), QStringLiteral("Eigene Farbe…"));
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

// Through real events: the parameter, kind and size texts as in English,
// each command's own text in German, the save dialog asked in German.
TEST_F(TranslationTest, TheStatusBarSpeaksGermanOnlyForTheCommands) {
  const std::string picture = PathOf("bild.png");
  SaveAnswers answers({picture, PathOf("schritte.shadix")});
  StatusLog log;
  ChooseKind(kRadiation);
  Wheel(120);
  Drag({{500, 300}, {520, 310}});
  Click(form->CopyButton);
  Click(form->UndoButton);
  Click(form->RedoButton);
  Click(form->RedoButton);
  Click(form->ClearButton);
  Click(form->SaveButton);
  Click(form->SaveStepsButton);
  ResizeClient(700, 520);
  EXPECT_EQ(StatusLog::Texts(), (std::vector<std::string>{
                                    "Select Shadrix Type: Radiation", "Radius :51.2999992370605", "Kopiert",
                                    "Rückgängig gemacht", "Wiederholt", "Nichts zu wiederholen", "Geleert",
                                    "Gespeichert: bild.png", "Schritte gespeichert: schritte.shadix",
                                    "Client Rect: 700 X 520"}));
  ASSERT_EQ(answers.questions.size(), 2u);
  EXPECT_EQ(answers.questions[0].Title, "Bild speichern");
  EXPECT_EQ(answers.questions[0].Filters.at(0), "PNG-Bild (*.png)");
  EXPECT_EQ(answers.questions[1].Title, "Zeichenschritte speichern");
  EXPECT_EQ(answers.questions[1].Filters,
            (std::vector<std::string>{"Zeichnungen (*.shadix)", "Textdateien (*.txt)", "Alle Dateien (*)"}));
}

// The window's own messages in German, with the path's bytes as they are;
// what the record reader says (the renderer prints it too) stays English.
TEST_F(TranslationTest, ErrorBoxesSayTheWindowsOwnPartInGerman) {
  const std::string bad = PathOf("bild%1.nosuchformat");
  const std::string missing = PathOf("fehlt.shadix");
  robust::ErrorBoxes boxes;
  {
    SaveAnswers answers({bad});
    Click(form->SaveAsButton);
  }
  {
    OpenAnswers answers(missing);
    Click(form->OpenButton);
  }
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], bad + " kann nicht gespeichert werden: kein Bildformat heißt „nosuchformat“");
  EXPECT_EQ(boxes.texts[1].rfind("cannot open '" + missing + "': ", 0), 0u) << boxes.texts[1];
}

// The real Open dialog, with Qt's German beside the program's.
TEST_F(TranslationTest, TheOpenDialogAsksInGerman) {
  QTranslator qt;
  ASSERT_TRUE(qt.load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&qt);
  QString title, lookIn;
  QStringList filters;
  // Dies with the test, should the dialog never come.
  QTimer answer;
  answer.setSingleShot(true);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) lookIn = label->text();
    dialog->reject();
  });
  answer.start(0);
  Click(form->OpenButton);
  QCoreApplication::removeTranslator(&qt);
  EXPECT_EQ(title, QStringLiteral("Zeichnung oder Bild öffnen"));
  ASSERT_EQ(filters.size(), 4);
  EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Zeichnungen und Bilder (*.shadix *.txt *."))) << filters[0].toStdString();
  EXPECT_EQ(filters[1], QStringLiteral("Zeichnungen (*.shadix *.txt)"));
  EXPECT_TRUE(filters[2].startsWith(QStringLiteral("Bilder (*."))) << filters[2].toStdString();
  EXPECT_EQ(filters[3], QStringLiteral("Alle Dateien (*)"));
  EXPECT_EQ(lookIn, QStringLiteral("Suchen in:"));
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

// --- The translation file itself ----------------------------------------------

struct Message {
  QString translation;
  bool finished = false;
};
using Messages = std::map<std::pair<QString, QString>, Message>;  // by context and source

Messages ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  Messages messages;
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const bool finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
      messages[{context, source}] = {xml.readElementText(), finished};
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

// What must come through a translation unchanged: the placeholders, and
// the file patterns in brackets that the file dialogs filter by.
QStringList Kept(const QString& text) {
  QStringList kept;
  for (const auto& pattern : {QStringLiteral("%\\d"), QStringLiteral("\\([^()]*\\*[^()]*\\)")}) {
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) kept << it.next().captured();
  }
  kept.sort();
  return kept;
}

const QString kShippedTs = QStringLiteral(SHADIX_SOURCE_DIR "/src/app/translations/shadix_de.ts");

TEST(GermanTranslation, EveryTextIsTranslatedKeepingItsPlaceholdersAndPatterns) {
  const Messages shipped = ReadTs(kShippedTs);
  ASSERT_GE(shipped.size(), 60u);
  QTranslator qm;
  ASSERT_TRUE(qm.load(QStringLiteral(":/i18n/shadix_de.qm")));
  for (const auto& [key, message] : shipped) {
    const auto& [context, source] = key;
    SCOPED_TRACE((context + u' ' + source).toStdString());
    EXPECT_TRUE(message.finished);
    EXPECT_FALSE(message.translation.isEmpty());
    EXPECT_EQ(Kept(message.translation), Kept(source)) << message.translation.toStdString();
    // The built-in file is the one shipped.
    EXPECT_EQ(qm.translate(context.toUtf8().constData(), source.toUtf8().constData()), message.translation);
  }
}

// The texts the sources wrap, gathered afresh as the update_translations
// target gathers them, are exactly those the shipped file translates.
TEST(GermanTranslation, TheShippedFileHoldsExactlyTheTextsTheSourcesWrap) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
  QProcess lupdate;
  lupdate.start(QStringLiteral(SHADIX_LUPDATE),
                {QStringLiteral("-tr-function-alias"), QStringLiteral("translate+=Translate"),
                 QStringLiteral("-locations"), QStringLiteral("none"),
                 QStringLiteral(SHADIX_SOURCE_DIR "/src/app"), QStringLiteral(SHADIX_SOURCE_DIR "/src/vcl/qt"),
                 QStringLiteral("-ts"), fresh});
  ASSERT_TRUE(lupdate.waitForFinished(60000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  const Messages wrapped = ReadTs(fresh), shipped = ReadTs(kShippedTs);
  ASSERT_FALSE(wrapped.empty());
  std::vector<std::string> missing, stale;
  for (const auto& [key, message] : wrapped)
    if (!shipped.count(key)) missing.push_back((key.first + u' ' + key.second).toStdString());
  for (const auto& [key, message] : shipped)
    if (!wrapped.count(key)) stale.push_back((key.first + u' ' + key.second).toStdString());
  EXPECT_EQ(missing, std::vector<std::string>{}) << "run the update_translations target and translate them";
  EXPECT_EQ(stale, std::vector<std::string>{});
}

}  // namespace
