// The window on a high-resolution screen, on a real X display: the layout
// comes out scaled, the client area and the drawing are in device pixels,
// the screen shows the canvas one to one, and a drag anchors at the device
// pixel under the real X pointer (moved and pressed with xdotool).
//
// SHADIX_EXPECTED_RATIO names the device pixel ratio the environment asks
// Qt for (QT_SCALE_FACTOR or the desktop's Xft.dpi), so a Qt that ignored
// it fails here instead of passing at a ratio of 1.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QProcess>
#include <QScreen>
#include <cmath>
#include <cstring>

#include "app/form/OpenFileDialog.h"
#include "robust/FormPeek.h"
#include "window/FormFixture.h"

using namespace windowtest;

namespace {

class HighDpiTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
    ratio = form->DevicePixelRatio();
  }
  void TearDown() override {
    if (buttonDown) Xdotool({"mouseup", "1"});
    FormTest::TearDown();
  }

  // Device pixels of a logical length, as the window system sizes windows.
  int Device(int logical) const { return int(std::lround(logical * ratio)); }

  static void Xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << "xdotool " << args.join(' ').toStdString();
  }
  // The real pointer onto device pixel (x, y) of the client area.
  void PointerTo(int x, int y) {
    Xdotool({"mousemove", "--sync", "--window", QString::number(form->Handle()->winId()), QString::number(x),
             QString::number(y)});
  }
  void ButtonDown() {
    Xdotool({"mousedown", "1"});
    buttonDown = true;
  }
  void ButtonUp() {
    Xdotool({"mouseup", "1"});
    buttonDown = false;
  }
  // Lets Qt take the X events until the canvas shows the bitmap.
  ::testing::AssertionResult CanvasComesToShow(const TBitmap& bmp) {
    (void)QTest::qWaitFor([&] { return bool(CanvasShows(bmp)); }, 5000);
    return CanvasShows(bmp);
  }

  // What the X server shows of the window, in its own pixels.
  QImage Screen() const {
    return form->Handle()->screen()->grabWindow(form->Handle()->winId()).toImage();
  }
  // The drawing area on the screen against the canvas, pixel for pixel:
  // right of the splitter and above the status bar, a pixel in from their
  // edges, which may share a device pixel with them at fractional ratios.
  ::testing::AssertionResult ScreenShowsCanvas() const {
    const QImage shot = Screen();
    if (shot.size() != QSize(form->ClientWidth(), form->ClientHeight()))
      return ::testing::AssertionFailure() << "the window is " << shot.width() << " x " << shot.height()
                                           << " device pixels";
    const int left = int(std::ceil(form->Splitter1->BoundsRect().Right * ratio)) + 1;
    const int bottom = int(std::floor(form->StatusBar1->Top() * ratio)) - 1;
    for (int y = 0; y < bottom; ++y)
      for (int x = left; x < shot.width(); ++x) {
        const QRgb s = shot.pixel(x, y);
        const TColor onScreen = TColor(qRed(s) | qGreen(s) << 8 | qBlue(s) << 16);
        if (onScreen != form->Canvas()->Pixels(x, y))
          return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << onScreen << ", the canvas "
                                               << form->Canvas()->Pixels(x, y);
      }
    return ::testing::AssertionSuccess();
  }

  double ratio = 1;
  bool buttonDown = false;
};

TEST_F(HighDpiTest, TheWindowOpensScaledWithItsClientAreaInDevicePixels) {
  const double expected = qEnvironmentVariable("SHADIX_EXPECTED_RATIO", "1").toDouble();
  ASSERT_DOUBLE_EQ(ratio, expected);
  // The layout's 800 by 600 are logical pixels: the window has that many
  // times more device pixels, and so have the client rectangle and canvas.
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, Device(800), Device(600)));
  EXPECT_EQ(form->Canvas()->Surface().size(), QSize(Device(800), Device(600)));
  const std::string size = std::to_string(Device(800)) + " X " + std::to_string(Device(600));
  QTRY_COMPARE(QString::fromStdString(Status()), QString::fromStdString("Client Rect: " + size));
  EXPECT_EQ(Screen().size(), QSize(Device(800), Device(600)));
  // The controls keep the layout's places in logical pixels and Qt scales
  // them with their fonts: the panel is 139 wide, on screen 139 x ratio.
  EXPECT_EQ(form->Panel1->Handle()->geometry(), QRect(0, 0, 139, 581));
  EXPECT_EQ(form->Splitter1->Handle()->geometry(), QRect(139, 0, 3, 581));
  EXPECT_EQ(form->StatusBar1->Handle()->geometry(), QRect(0, 581, 800, 19));
  EXPECT_EQ(form->Panel1->Handle()->font().pixelSize(), 11);
}

TEST_F(HighDpiTest, ADragAnchorsAtTheDevicePixelUnderThePointer) {
  form->RadioGroup1->SetItemIndex(kRect);
  const int w = form->ClientWidth(), h = form->ClientHeight();
  // Odd device pixels: no whole logical point lands on them at a ratio of 2.
  const int x1 = (w * 5 / 8) | 1, y1 = (h / 2) | 1;
  const int x2 = (w * 3 / 4) | 1, y2 = (h / 3) | 1;
  TBitmap expected;
  Blank(expected, w, h);
  PointerTo(x1, y1);
  ButtonDown();
  DrawKind(expected, kRect, x1, y1, Params());
  EXPECT_TRUE(CanvasComesToShow(expected));
  PointerTo(x2, y2);
  DrawKind(expected, kRect, x2, y2, Params());
  EXPECT_TRUE(CanvasComesToShow(expected));
  ButtonUp();
  // The comparison tells a pixel apart: the same drag anchored one device
  // pixel to the left, or above, does not match.
  for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}}) {
    TBitmap shifted;
    Blank(shifted, w, h);
    DrawKind(shifted, kRect, x1, y1, Params());
    DrawKind(shifted, kRect, x2 + dx, y2 + dy, Params());
    EXPECT_FALSE(CanvasShows(shifted)) << dx << ", " << dy;
  }
  // The screen shows the canvas at full resolution, not blown up.
  (void)QTest::qWaitFor([&] { return bool(ScreenShowsCanvas()); }, 5000);
  EXPECT_TRUE(ScreenShowsCanvas());

  // "Hor" counts the anchor up from the bottom edge in device pixels too.
  form->RadioGroup1->SetItemIndex(kHor);
  const int x3 = (w / 2) | 1, y3 = (h / 5) | 1;
  PointerTo(x3, y3);
  ButtonDown();
  ButtonUp();
  DrawKind(expected, kHor, x3, y3, Params());
  EXPECT_TRUE(CanvasComesToShow(expected));
}

TEST_F(HighDpiTest, ResizingShowsTheClientSizeInDevicePixels) {
  form->Handle()->resize(512, 350);
  const std::string size = std::to_string(Device(512)) + " X " + std::to_string(Device(350));
  QTRY_COMPARE(QString::fromStdString(Status()), QString::fromStdString("Client Rect: " + size));
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, Device(512), Device(350)));
  // The wheel sizes the bitmap to the client area and draws the fan where
  // the pointer last was: here still the corner.
  form->RadioGroup1->SetItemIndex(kRadiation);
  Wheel(120);
  TBitmap expected;
  Blank(expected, Device(512), Device(350));
  Params p;
  p.radius = 51.3f;
  DrawKind(expected, kRadiation, 0, 0, p);
  EXPECT_TRUE(CanvasShows(expected));
}

// Open gives the client area the picture's size in device pixels at every
// ratio, also where no logical size of the window has exactly that many
// device pixels (1000 at 1.75: 571 logical pixels are 999, 572 are 1001);
// the next pointer move then keeps the bitmap at that size.
TEST_F(HighDpiTest, OpenGivesTheClientAreaThePicturesSize) {
  const QSize minimum = form->MinimumClientSize();
  auto reachable = [&](int device) {
    for (int logical = int(device / ratio) - 1; logical <= int(device / ratio) + 1; ++logical)
      if (Device(logical) == device) return true;
    return false;
  };
  // The first length from `from` on that is (or is not) some logical
  // length's device pixels.
  auto first = [&](int from, bool whole) {
    while (reachable(from) != whole) ++from;
    return from;
  };
  const int w0 = Device(minimum.width()) + 40, h0 = Device(minimum.height()) + 30;
  const QSize sizes[] = {{first(w0, false), first(h0, false)},
                         {first(w0, true), first(h0 + 7, false)},
                         {first(w0 + 11, false), first(h0, true)}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QSize size : sizes) {
    const std::string where = std::to_string(size.width()) + " x " + std::to_string(size.height());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 7, y * 5, (x ^ y) & 0xFF));
    const std::string path = dir.filePath(QString::fromStdString(where + ".png")).toStdString();
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    const auto saved = AskOpenFileName;
    AskOpenFileName = [&](QWidget*, const std::string&) { return path; };
    QPushButton* open = form->OpenButton->Button();
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    AskOpenFileName = saved;
    ASSERT_EQ(Status(), "Opened: " + where + ".png");
    // Qt Test's QTRY_ macros fail silently under GoogleTest: wait, then check.
    (void)QTest::qWaitFor([&] { return form->ClientRect() == Rect(0, 0, size.width(), size.height()); }, 5000);
    EXPECT_EQ(form->ClientWidth(), size.width()) << where;
    ASSERT_EQ(form->ClientHeight(), size.height()) << where;
    // The window holds the picture whole.
    EXPECT_GE(form->Canvas()->Surface().width(), size.width()) << where;
    EXPECT_GE(form->Canvas()->Surface().height(), size.height()) << where;

    const TBitmap& opened = *robust::FormBitmap(form);
    ASSERT_EQ(opened.Width(), size.width()) << where;
    ASSERT_EQ(opened.Height(), size.height()) << where;
    TBitmap picture;
    picture.SetSize(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) std::memcpy(picture.ScanLine(y), opened.ScanLine(y), size_t(size.width()) * 3);
    PointerTo(int(std::ceil(form->Splitter1->BoundsRect().Right * ratio)) + 20, 20);
    PointerTo(size.width() - 1, size.height() / 2);
    EXPECT_TRUE(CanvasComesToShow(picture)) << where;
    EXPECT_EQ(robust::FormBitmap(form)->Width(), size.width()) << where;
    EXPECT_EQ(robust::FormBitmap(form)->Height(), size.height()) << where;
    // On the screen: the picture's last column, then the form's colour in
    // the device pixels the window has beyond the client area.
    const QImage shot = Screen();
    const QRgb window = ColorToRGB(clWindow);
    const int y = size.height() / 3;
    const QRgb last = shot.pixel(size.width() - 1, y) & 0xFFFFFF;
    EXPECT_EQ(last, image.pixel(size.width() - 1, y) & 0xFFFFFF) << where;
    for (int x = size.width(); x < shot.width(); ++x) {
      const QRgb s = shot.pixel(x, y);
      EXPECT_EQ(TColor(qRed(s) | qGreen(s) << 8 | qBlue(s) << 16), TColor(window)) << where << ", column " << x;
    }
  }
}

}  // namespace
