// Swapping the two colours (the Swap button and the X key), picking
// a colour from the picture (O for the start colour, Shift+O for the end
// colour), printing the picture (to a PDF file here) and the About box, all
// through real events.
#include <QFile>
#include <QPrinter>
#include <QProcess>

#include "app/form/AboutBox.h"
#include "app/form/PrintPicture.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

class ColourCommandsTest : public PictureTest {
 protected:
  // A key that the focused button lets through to the window, as a
  // person's key goes.
  void KeyOnButton(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    form->UndoButton->Button()->setFocus(Qt::OtherFocusReason);
    Key(key, modifiers);
  }
};

TEST_F(ColourCommandsTest, SwapExchangesTheColoursEachEchoedAsItsBoxSetsIt) {
  // The button, then the X key: the second swap brings the colours back.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "the X key" : "the button");
    const TColor from = form->ColorBox1->Selected(), to = form->ColorBox2->Selected();
    StatusLog log;
    if (byKey)
      KeyOnButton(Qt::Key_X);
    else
      Click(form->SwapButton);
    EXPECT_EQ(form->ColorBox1->Selected(), to);
    EXPECT_EQ(form->ColorBox2->Selected(), from);
    EXPECT_EQ(StatusLog::Texts(),
              (std::vector<std::string>{"From Color :" + ColorToString(to), "To Color :" + ColorToString(from)}));
  }
}

TEST_F(ColourCommandsTest, SwappedColoursDrawAsIfChosenInTheBoxes) {
  Click(form->SwapButton);
  ChooseKind(kHor);
  Drag({{400, 300}});
  TBitmap expected;
  Blank(expected);
  Params p;
  p.from = clWhite;
  p.to = clBlack;
  DrawKind(expected, kHor, 400, 300, p);
  EXPECT_EQ(Now(), PictureOf(expected));
}

TEST_F(ColourCommandsTest, XInAnEditIsTheEditsKeyNotASwap) {
  const TColor from = form->ColorBox1->Selected();
  form->LabeledEdit1->Edit()->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_X);
  EXPECT_EQ(form->ColorBox1->Selected(), from);
}

TEST_F(ColourCommandsTest, OPicksThePixelUnderThePointerWithoutDrawing) {
  ChooseKind(kVer);
  Drag({{400, 300}});
  const Picture drawn = Now();
  struct Case {
    QPoint at;
    Qt::KeyboardModifiers modifiers;
    TColorBox* TForm1::*box;
    const char* status;
  };
  const Case cases[] = {
      {{200, 300}, Qt::NoModifier, &TForm1::ColorBox1, "From Color :"},
      {{700, 300}, Qt::ShiftModifier, &TForm1::ColorBox2, "To Color :"},
  };
  for (const Case& c : cases) {
    Move(c.at.x(), c.at.y());
    const auto* row = static_cast<const uint8_t*>(Bitmap().ScanLine(c.at.y())) + c.at.x() * 3;
    const TColor pixel = TColor(row[2] | row[1] << 8 | row[0] << 16);
    StatusLog log;
    KeyOnButton(Qt::Key_O, c.modifiers);
    EXPECT_EQ((form->*c.box)->Selected(), pixel);
    EXPECT_EQ(StatusLog::Texts(), std::vector<std::string>{c.status + ColorToString(pixel)});
  }
  EXPECT_EQ(Now(), drawn);
}

TEST_F(ColourCommandsTest, PrintPutsThePictureOnAPdfPage) {
  ChooseKind(kRect);
  Drag({{400, 300}});
  const std::string pdf = PathOf("picture.pdf");
  auto saved = AskPrinter;
  int asked = 0;
  AskPrinter = [&](QWidget*, QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  };
  Key(Qt::Key_P, Qt::ControlModifier);
  AskPrinter = saved;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Status(), "Printed");
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray head = file.read(5);
  EXPECT_EQ(head, QByteArray("%PDF-"));
  file.close();

  // The page as a printer would put it down: the picture fitted and
  // centred, so the page's middle shows the picture's middle, and the
  // picture's left edge lies on the page's left margin or farther in.
  const QString page = QString::fromStdString(PathOf("page"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-singlefile"),
                               QString::fromStdString(pdf), page}),
            0)
      << "pdftoppm (poppler-utils, which scripts/install-deps installs) could not read the PDF";
  const QImage printed(page + QStringLiteral(".ppm"));
  ASSERT_FALSE(printed.isNull());
  EXPECT_GT(printed.width(), printed.height());  // landscape for a wide picture
  const auto* middle = static_cast<const uint8_t*>(Bitmap().ScanLine(300)) + 400 * 3;
  const QColor shown = printed.pixelColor(printed.width() / 2, printed.height() / 2);
  EXPECT_NEAR(shown.red(), middle[2], 3);
  EXPECT_NEAR(shown.green(), middle[1], 3);
  EXPECT_NEAR(shown.blue(), middle[0], 3);
}

TEST_F(ColourCommandsTest, PrintCancelledPrintsNothing) {
  auto saved = AskPrinter;
  AskPrinter = [](QWidget*, QPrinter&) { return false; };
  StatusLog log;
  Click(form->PrintButton);
  AskPrinter = saved;
  EXPECT_TRUE(StatusLog::Texts().empty());
}

TEST_F(ColourCommandsTest, AboutShowsTheVersionAndTheLicence) {
  auto saved = ShowAbout;
  std::string shown;
  ShowAbout = [&](QWidget*, const std::string& text) { shown = text; };
  Key(Qt::Key_F1);
  ShowAbout = saved;
  EXPECT_NE(shown.find("Shadix " SHADIX_VERSION), std::string::npos) << shown;
  EXPECT_NE(shown.find("MIT licence"), std::string::npos) << shown;
}

}  // namespace
