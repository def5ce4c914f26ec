// The selection: a rectangle spanned with the right button that every
// drawing fills until Escape, Ctrl+Shift+A or a right click clears it;
// shown as a frame that is never part of the picture; carried by the
// drawing record so the renderer replays the window's bytes.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <random>

#include "app/record/DrawingRecord.h"
#include "render/PixelCrc.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

// The selection most tests span: 300 x 300 pixels at (300, 100).
constexpr TRect kSelected(300, 100, 600, 400);

class SelectionTest : public PictureTest {
 protected:
  // A right-button span from one corner to the other.
  void Span(QPoint from, QPoint to) {
    Press(from.x(), from.y(), Qt::RightButton);
    Move((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    Move(to.x(), to.y());
    Release(to.x(), to.y(), Qt::RightButton);
  }
  void SpanSelected() { Span(QPoint(kSelected.Left, kSelected.Top), QPoint(kSelected.Right, kSelected.Bottom)); }
  void RightClick(int x, int y) {
    Press(x, y, Qt::RightButton);
    Release(x, y, Qt::RightButton);
  }
  // The frame's sides: the form's children that let the mouse through.
  std::vector<QWidget*> FrameSides() const {
    std::vector<QWidget*> sides;
    for (QWidget* w : form->Handle()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->isVisible()) sides.push_back(w);
    return sides;
  }
  // The client-sized picture with nothing drawn.
  static Picture White() {
    TBitmap b;
    Blank(b);
    return PictureOf(b);
  }
};

// What a drawing under the selection must be: the kind's rasteriser called
// with the selection as its clip and the anchor in the rasteriser's own
// terms ("Ver": the column counted from the clip's left edge; "Hor": the
// lower band's height up from the clip's bottom edge; the others: the
// pixel in the bitmap), or nothing at all.
struct FillCase {
  const char* name;
  int kind;
  QPoint pointer;
  QPoint anchor;
  bool draws;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SelectionFillTest : public SelectionTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SelectionFillTest, ADrawingFillsTheSelectionOnly) {
  const FillCase& c = GetParam();
  SpanSelected();
  ChooseKind(c.kind);
  Press(c.pointer.x(), c.pointer.y());
  Release(c.pointer.x(), c.pointer.y());

  TBitmap expected;
  Blank(expected);
  if (c.draws) {
    TDrawingTraps traps;
    const TPoint a = Point(c.anchor.x(), c.anchor.y());
    const Params p;
    switch (c.kind) {
      case kRect: DrawRectGradient(a, &expected, p.from, p.to, &kSelected); break;
      case kRadiation: DrawRadialGradient(a, &expected, p.radius, p.from, p.to, &kSelected); break;
      case kHor: DrawHorGradient(a, &expected, p.from, p.to, &kSelected); break;
      case kVer: DrawVerGradient(a, &expected, p.from, p.to, &kSelected); break;
      case kRadiation1: DrawConicGradient(p.startDeg, a, &expected, p.radius, p.from, p.to, &kSelected); break;
    }
  }
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
  // Only the selection changed, and the drawing reached it.
  const Picture now = Now();
  bool inside = false;
  for (int y = 0; y < now.h; ++y)
    for (int x = 0; x < now.w; ++x) {
      const size_t at = (size_t(y) * size_t(now.w) + size_t(x)) * 3;
      const bool white = now.bytes[at] == 255 && now.bytes[at + 1] == 255 && now.bytes[at + 2] == 255;
      const bool selected = kSelected.Left <= x && x < kSelected.Right && kSelected.Top <= y && y < kSelected.Bottom;
      if (!selected) ASSERT_TRUE(white) << "(" << x << ", " << y << ")";
      inside |= selected && !white;
    }
  EXPECT_EQ(inside, c.draws);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectionFillTest,
    ::testing::Values(
        // The peak under the pointer, or at the nearest corner of the selection.
        FillCase{"RectInside", kRect, {450, 200}, {450, 200}, true},
        FillCase{"RectAboveLeft", kRect, {200, 50}, {300, 100}, true},
        FillCase{"RectBelowRight", kRect, {700, 500}, {599, 399}, true},
        // The bands meet above the pointer's row, or at the top or bottom row.
        FillCase{"HorInside", kHor, {450, 200}, {450, 200}, true},
        FillCase{"HorAbove", kHor, {450, 50}, {450, 300}, true},
        FillCase{"HorBelow", kHor, {450, 500}, {450, 1}, true},
        // The from colour on the pointer's column, or on the nearest edge.
        FillCase{"VerInside", kVer, {450, 200}, {150, 200}, true},
        FillCase{"VerLeft", kVer, {200, 200}, {0, 200}, true},
        FillCase{"VerRight", kVer, {700, 200}, {299, 200}, true},
        // The fans' rays start at the pointer and stop at the selection's
        // edges; from outside it none is drawn.
        FillCase{"RadiationInside", kRadiation, {450, 250}, {450, 250}, true},
        FillCase{"RadiationAtTheEdge", kRadiation, {320, 120}, {320, 120}, true},
        FillCase{"RadiationOutside", kRadiation, {250, 200}, {}, false},
        FillCase{"Radiation1AtTheEdge", kRadiation1, {580, 390}, {580, 390}, true},
        FillCase{"Radiation1Outside", kRadiation1, {620, 390}, {}, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, ASpanSaysWhatItSelectedAndShowsAFrameOutsideThePicture) {
  // Spanned from the bottom right to the top left: the same rectangle.
  Span(QPoint(kSelected.Right, kSelected.Bottom), QPoint(kSelected.Left, kSelected.Top));
  EXPECT_EQ(Status(), "Selection: 300 X 300 at 300,100");
  // Nothing is drawn, but the bitmap took the client area's size.
  EXPECT_TRUE(SamePicture(Now(), White()));

  // Four sides on the selection's outermost pixels.
  std::vector<QRect> sides;
  for (QWidget* w : FrameSides()) sides.push_back(w->geometry());
  ASSERT_EQ(sides.size(), 4u);
  for (const QRect& r : {QRect(300, 100, 300, 1), QRect(300, 399, 300, 1), QRect(300, 100, 1, 300),
                         QRect(599, 100, 1, 300)})
    EXPECT_NE(std::find(sides.begin(), sides.end(), r), sides.end()) << r.x() << "," << r.y();
  // The screen shows its dashes; the picture, Copy and Save do not.
  const QImage shot = form->Handle()->grab().toImage();
  int black = 0;
  for (int x = 300; x < 600; ++x) black += (shot.pixel(x, 100) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 100);
  EXPECT_EQ(shot.pixel(450, 101) & 0xFFFFFF, shot.pixel(450, 99) & 0xFFFFFF);

  Key(Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(copied.size(), QSize(800, 600));
  for (int x = 300; x < 600; ++x) ASSERT_EQ(copied.pixel(x, 100) & 0xFFFFFF, 0xFFFFFFu) << x;
  const std::string path = PathOf("selected.png");
  SaveAnswers answers({path});
  Key(Qt::Key_S, Qt::ControlModifier);
  const QImage saved = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(saved.size(), QSize(800, 600));
  for (int y = 100; y < 400; ++y) ASSERT_EQ(saved.pixel(300, y) & 0xFFFFFF, 0xFFFFFFu) << y;
}

TEST_F(SelectionTest, APressOnTheFrameReachesTheForm) {
  SpanSelected();
  ChooseKind(kRect);
  Press(300, 250);  // on the left side of the frame
  Release(300, 250);
  TBitmap expected;
  Blank(expected);
  TDrawingTraps traps;
  DrawRectGradient(Point(300, 250), &expected, clBlack, clWhite, &kSelected);
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
}

struct ClearCase {
  const char* name;
  std::function<void(SelectionTest&)> clear;
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class SelectionClearTest : public SelectionTest, public ::testing::WithParamInterface<ClearCase> {
 public:
  using SelectionTest::Key;
  using SelectionTest::RightClick;
};

TEST_P(SelectionClearTest, ClearedTheNextDrawingFillsThePicture) {
  SpanSelected();
  ChooseKind(kVer);
  Press(450, 200);
  Release(450, 200);
  const Picture clipped = Now();
  GetParam().clear(*this);
  EXPECT_EQ(Status(), "Selection cleared");
  EXPECT_TRUE(FrameSides().empty());
  // Clearing drew nothing; the next drawing covers everything.
  EXPECT_TRUE(SamePicture(Now(), clipped));
  Press(450, 200);
  Release(450, 200);
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 450, 200, Params());
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
  // A second clearing has nothing to clear and says nothing.
  StatusLog log;
  GetParam().clear(*this);
  EXPECT_TRUE(log.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectionClearTest,
    ::testing::Values(ClearCase{"Escape", [](SelectionTest& t) { static_cast<SelectionClearTest&>(t).Key(Qt::Key_Escape); }},
                      ClearCase{"CtrlShiftA",
                                [](SelectionTest& t) {
                                  static_cast<SelectionClearTest&>(t).Key(Qt::Key_A,
                                                                          Qt::ControlModifier | Qt::ShiftModifier);
                                }},
                      ClearCase{"RightClickInside",
                                [](SelectionTest& t) { static_cast<SelectionClearTest&>(t).RightClick(400, 300); }},
                      ClearCase{"RightClickOutside",
                                [](SelectionTest& t) { static_cast<SelectionClearTest&>(t).RightClick(700, 500); }}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, EscapeInAnOpenColourListClosesTheListOnly) {
  SpanSelected();
  QComboBox* box = form->ColorBox1->ComboBox();
  box->setFocus();
  box->showPopup();
  QWidget* popup = nullptr;
  QTRY_VERIFY((popup = QApplication::activePopupWidget()) != nullptr);
  QTest::keyClick(popup, Qt::Key_Escape);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  EXPECT_EQ(FrameSides().size(), 4u);
  EXPECT_EQ(Status(), "Selection: 300 X 300 at 300,100");
}

TEST_F(SelectionTest, ANewSpanReplacesTheSelectionAndAnEmptyOneClearsIt) {
  SpanSelected();
  Span(QPoint(200, 50), QPoint(400, 150));
  EXPECT_EQ(Status(), "Selection: 200 X 100 at 200,50");
  // Along a line only: no pixel is covered.
  Span(QPoint(250, 80), QPoint(350, 80));
  EXPECT_EQ(Status(), "Selection cleared");
  EXPECT_TRUE(FrameSides().empty());
}

// A right drag still does what every move does: the bitmap takes the
// client area's size and the last position is kept, so a wheel turn draws
// the fan there, in the selection the drag spanned.
TEST_F(SelectionTest, ARightDragKeepsTheLastPositionForTheWheel) {
  ChooseKind(kRadiation);
  Span(QPoint(500, 400), QPoint(300, 250));
  EXPECT_EQ(Bitmap().Width(), 800);
  EXPECT_EQ(Bitmap().Height(), 600);
  Wheel(120);
  TBitmap expected;
  Blank(expected);
  TDrawingTraps traps;
  const TRect clip(300, 250, 500, 400);
  DrawRadialGradient(Point(300, 250), &expected, 51.3f, clBlack, clWhite, &clip);
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
  EXPECT_EQ(Status(), "Radius :51.2999992370605");
}

TEST_F(SelectionTest, TheSelectionFollowsThePointerWhileSpanning) {
  // A wheel turn in the middle of a span fills what the frame shows.
  ChooseKind(kRadiation1);
  Press(340, 360, Qt::RightButton);
  Move(600, 500);
  Move(500, 300);  // the last position, inside the rectangle so far
  Wheel(120);
  Release(500, 300, Qt::RightButton);
  TBitmap expected;
  Blank(expected);
  TDrawingTraps traps;
  const TRect clip(340, 300, 500, 360);
  DrawConicGradient(1.2f, Point(500, 300), &expected, 50.1f, clBlack, clWhite, &clip);
  // (500, 300) lies on the clip's right edge, outside it: nothing drawn.
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
  EXPECT_TRUE(SamePicture(Now(), White()));
  EXPECT_EQ(Status(), "Selection: 160 X 60 at 340,300");
}

TEST_F(SelectionTest, TheTwoButtonsDoNotMix) {
  // A right span in the middle of a left drag is none: the drag draws on.
  Press(400, 300);
  Press(450, 350, Qt::RightButton);
  Move(500, 400);
  Release(500, 400, Qt::RightButton);
  Release(500, 400);
  EXPECT_TRUE(FrameSides().empty());
  TBitmap expected;
  Blank(expected);
  DrawKind(expected, kVer, 400, 300, Params());
  DrawKind(expected, kVer, 500, 400, Params());
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));

  // A left press in the middle of a span ends it where it reached (the
  // pointer came to the press first), and the drawing fills it, anchored
  // in its last column; the right release later changes nothing.
  Press(kSelected.Left, kSelected.Top, Qt::RightButton);
  Move(kSelected.Right, kSelected.Bottom);
  Press(450, 200);
  EXPECT_EQ(Status(), "Selection: 150 X 100 at 300,100");
  Release(450, 200);
  StatusLog log;
  Move(700, 500);
  Release(700, 500, Qt::RightButton);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(FrameSides().size(), 4u);
  TDrawingTraps traps;
  const TRect spanned(300, 100, 450, 200);
  DrawVerGradient(Point(149, 200), &expected, clBlack, clWhite, &spanned);
  EXPECT_TRUE(SamePicture(Now(), PictureOf(expected)));
}

// The drawing record of a session with selections, undone and redone,
// replayed by the renderer to the window's bytes.
class SelectionRecordTest : public SelectionTest {
 protected:
  std::string Replay(std::string* record) {
    const std::string path = PathOf("steps-" + std::to_string(saves++) + ".shadix");
    SaveAnswers answers({path});
    form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex())->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    *record = ReadFile(path);
    QProcess render;
    render.start(SHADIX_RENDER, {"--steps", QString::fromStdString(path), "--crc"});
    if (!render.waitForFinished(60000)) return "the renderer did not finish";
    const std::string err = render.readAllStandardError().toStdString();
    if (render.exitCode() != 0 || !err.empty()) return "exit " + std::to_string(render.exitCode()) + ": " + err;
    return render.readAllStandardOutput().trimmed().toStdString();
  }
  ::testing::AssertionResult Replays(const char* when) {
    std::string record;
    const std::string crc = Replay(&record);
    char want[16];
    std::snprintf(want, sizeof want, "%08x", PixelCrc(Bitmap()));
    if (crc == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << when << ": " << crc << ", expected " << want << ", record:\n" << record;
  }
  void Command(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex())->setFocus();
    Key(key, modifiers);
  }
  int saves = 0;
};

TEST_F(SelectionRecordTest, TheRendererReplaysDrawingsUnderSelections) {
  Drag({{400, 300}});  // "Ver" over the whole picture
  SpanSelected();
  ChooseKind(kHor);
  Drag({{450, 200}, {700, 500}, {500, 150}});
  ChooseKind(kRadiation);
  Wheel(240, 480, 160);
  TypeInto(form->LabeledEdit2, "45");  // "Radiation1" at the last position
  ChooseKind(kRect);
  Drag({{200, 50}});
  ASSERT_TRUE(Replays("under the selection"));
  std::string record;
  Replay(&record);
  EXPECT_NE(record.find("clip=300,100,600,400\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("clip="), record.rfind("clip=300,100,600,400"));  // once, until the end
  EXPECT_EQ(record.substr(record.size() - 10), "clip=none\n");

  Command(Qt::Key_Escape, Qt::NoModifier);
  ChooseKind(kVer);
  Drag({{650, 420}});
  // Spanned up and to the left, then cut by a smaller window.
  Span(QPoint(700, 500), QPoint(350, 250));
  ResizeClient(500, 520);
  ASSERT_EQ(form->ClientWidth(), 500);
  Drag({{420, 300}, {460, 440}});
  ASSERT_TRUE(Replays("cut by the window"));
  Command(Qt::Key_Z, Qt::ControlModifier);
  Command(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(Replays("undone"));
  Command(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(Replays("redone"));
  // A selection the bitmap no longer reaches takes no drawing.
  ResizeClient(300, 520);
  ASSERT_EQ(form->ClientWidth(), 300);
  Move(250, 300);
  const Picture before = Now();
  Drag({{250, 300}, {280, 200}});
  EXPECT_TRUE(SamePicture(Now(), before));
  ASSERT_TRUE(Replays("beyond the bitmap"));
}

// Random sessions with selections spanned, replaced and cleared among the
// drawings, undo, redo, resizes and opened records: every few events the
// renderer replays the saved steps to the window's bytes.
class SelectionSessionTest : public SelectionRecordTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectionSessionTest, TheRendererDrawsTheWindowsBytes) {
  std::mt19937_64 rng(uint64_t(GetParam()) * 0x2545F4914F6CDD1Dull + 5);
  auto below = [&](int n) { return int(rng() % uint64_t(n)); };
  const int left = form->Splitter1->BoundsRect().Right;
  // Mostly in the drawing area, now and then beyond the window.
  auto point = [&] {
    if (below(8) == 0) return QPoint(form->ClientWidth() + 20, below(form->ClientHeight()));
    return QPoint(left + below(form->ClientWidth() - left), 1 + below(form->ClientHeight() - 1));
  };
  std::string last;
  for (int n = 0; n < 90; ++n) {
    const int event = below(100);
    if (event < 28) {
      last = "drag";
      ChooseKind(below(5));
      std::vector<QPoint> points{point()};
      for (int m = below(3); m > 0; --m) points.push_back(point());
      Drag(points);
    } else if (event < 45) {
      last = "span";
      const QPoint from = point();
      Span(from, below(5) == 0 ? from : point());
    } else if (event < 52) {
      last = "escape";
      Command(Qt::Key_Escape, Qt::NoModifier);
    } else if (event < 64) {
      last = "wheel";
      ChooseKind(below(2) ? kRadiation : kRadiation1);
      const QPoint at = point();
      Wheel(below(2) ? 120 : -240, at.x(), at.y());
    } else if (event < 70) {
      last = "typing";
      TypeInto(below(2) ? form->LabeledEdit1 : form->LabeledEdit2, below(2) ? "90" : "7");
    } else if (event < 80) {
      last = "undo";
      Command(Qt::Key_Z, Qt::ControlModifier);
    } else if (event < 85) {
      last = "redo";
      Command(Qt::Key_Y, Qt::ControlModifier);
    } else if (event < 91) {
      last = "resize";
      const QSize least = form->MinimumClientSize();
      ResizeClient(least.width() + below(600), least.height() + below(200));
      const QPoint at = point();
      Move(at.x(), at.y());
    } else if (event < 95) {
      last = "clear";
      Command(Qt::Key_N, Qt::ControlModifier);
    } else {
      if (Bitmap().Width() == 0) continue;
      last = "open the record";
      const std::string path = PathOf("open-" + std::to_string(n) + ".shadix");
      {
        SaveAnswers answers({path});
        Command(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
      }
      OpenAnswers answers(path);
      Command(Qt::Key_O, Qt::ControlModifier);
      ASSERT_EQ(answers.opens, 1);
    }
    ASSERT_FALSE(HasFailure()) << "after " << last;
    if (n % 10 == 9 && Bitmap().Width() > 0) ASSERT_TRUE(Replays(last.c_str())) << "event " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SelectionSessionTest, ::testing::Values(1, 2));

// The record's clip lines: set before the first drawing that has it, not
// repeated, switched off before the next drawing without one and at the
// end; undone drawings take theirs along.
TEST(SelectionRecordTextTest, ClipLinesFollowTheDrawings) {
  DrawingRecord r;
  TRecordedDrawing d;
  d.Kind = shadix::GradientKind::Rect;
  d.Width = 100;
  d.Height = 80;
  r.Draw(d);
  r.Commit();
  const std::string head = "# Shadix drawing record\nsize=100x80\nfrom=#000000\nto=#000000\nradius=0\nstart=0\n";
  d.Clipped = true;
  d.Clip = TRect(10, 20, 30, 40);
  d.X = 5;
  r.Draw(d);
  d.X = 6;
  r.Draw(d);
  r.Commit();
  EXPECT_EQ(r.Text(100, 80), head + "Rect@0,0\nclip=10,20,30,40\nRect@5,0\nRect@6,0\nclip=none\n");
  d.Clip = TRect(0, 0, 50, 50);
  r.Draw(d);
  r.Commit();
  d.Clipped = false;
  r.Draw(d);
  r.Commit();
  EXPECT_EQ(r.Text(100, 80), head + "Rect@0,0\nclip=10,20,30,40\nRect@5,0\nRect@6,0\nclip=0,0,50,50\nRect@6,0\n"
                                    "clip=none\nRect@6,0\n");
  r.Undo();
  r.Undo();
  r.Undo();
  EXPECT_EQ(r.Text(100, 80), head + "Rect@0,0\n");
  // The first drawing after a Clear sets its clip again.
  r.Redo();
  r.CommitClear();
  d.Clipped = true;
  r.Draw(d);
  EXPECT_EQ(r.Text(100, 80), "# Shadix drawing record\nsize=100x80\nfrom=#000000\nto=#000000\nradius=0\nstart=0\n"
                             "clip=0,0,50,50\nRect@6,0\nclip=none\n");
}

}  // namespace
