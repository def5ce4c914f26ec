// The drawing record: its text step by step, and random sessions on the
// real form whose saved steps shadix-render replays to the same bytes as
// the window's bitmap.
#include <QComboBox>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <random>

#include "app/record/DrawingRecord.h"
#include "render/PixelCrc.h"
#include "render/RenderScript.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

float FloatOfBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
uint32_t BitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof v);
  return bits;
}

TEST(DrawingRecordTextTest, SettingsBeforeTheFirstDrawingThenOnlyChanges) {
  DrawingRecord r;
  TRecordedDrawing d;
  d.Kind = shadix::GradientKind::Ver;
  d.X = 10;
  d.Y = 20;
  d.From = clBlack;
  d.To = clWhite;
  d.Radius = 50.1f;
  d.StartDeg = 0;
  d.Width = 800;
  d.Height = 600;
  r.Draw(d);
  d.X = 12;
  r.Draw(d);
  r.Commit();
  d.Kind = shadix::GradientKind::Radiation;
  d.From = clNavy;  // 0x00BBGGRR: written as #RRGGBB
  d.Radius = 51.3f;
  r.Draw(d);
  r.Commit();
  const std::string first =
      "# Shadix drawing record\nsize=800x600\nfrom=#000000\nto=#ffffff\nradius=50.0999985\nstart=0\n"
      "Ver@10,20\nVer@12,20\n";
  EXPECT_EQ(r.Text(800, 600), first + "from=#000080\nradius=51.2999992\nRadiation@12,20\n");

  // Undone steps are left out; a bitmap resized since the last drawing
  // ends the text with its size.
  r.Undo();
  EXPECT_EQ(r.Text(800, 600), first);
  EXPECT_EQ(r.Text(900, 650), first + "size=900x650\n");
  r.Redo();

  // A Clear cuts everything before it, until it is undone.
  r.CommitClear();
  EXPECT_EQ(r.Text(800, 600), "# Shadix drawing record\nsize=800x600\n");
  d.Kind = shadix::GradientKind::Hor;
  d.Width = 700;
  r.Draw(d);  // still being drawn: in the text too
  EXPECT_EQ(r.Text(700, 600),
            "# Shadix drawing record\nsize=700x600\nfrom=#000080\nto=#ffffff\nradius=51.2999992\nstart=0\nHor@12,20\n");
  r.Commit();
  r.Undo();
  r.Undo();
  EXPECT_EQ(r.Text(800, 600), first + "from=#000080\nradius=51.2999992\nRadiation@12,20\n");
  EXPECT_EQ(r.RedoCount(), 2u);

  // Steps the history can no longer undo stay for good; a Clear among
  // them still cuts what came before it.
  r.Redo();
  r.Redo();
  r.Keep(0, 0);
  EXPECT_EQ(r.UndoCount(), 0u);
  EXPECT_EQ(r.Text(700, 600),
            "# Shadix drawing record\nsize=700x600\nfrom=#000080\nto=#ffffff\nradius=51.2999992\nstart=0\nHor@12,20\n");
}

// An opened drawing starts the text anew with its steps, undone or not,
// and still does once it can no longer be undone; a later Clear ends it.
TEST(DrawingRecordTextTest, AnOpenedDrawingBeginsTheTextUntilAClear) {
  DrawingRecord r;
  TRecordedDrawing d;
  d.Kind = shadix::GradientKind::Ver;
  d.Width = 10;
  d.Height = 10;
  r.Draw(d);
  r.Commit();
  const std::string drawn = "# Shadix drawing record\nsize=10x10\nfrom=#000000\nto=#000000\nradius=0\nstart=0\nVer@0,0\n";
  EXPECT_EQ(r.Text(10, 10), drawn);
  r.CommitOpened({"image=/p/a%20b.png", "clip=none"});
  const std::string opened = "# Shadix drawing record\nimage=/p/a%20b.png\nclip=none\n";
  EXPECT_EQ(r.Text(10, 10), opened + "size=10x10\n");
  r.Undo();
  EXPECT_EQ(r.Text(10, 10), drawn);
  r.Redo();
  r.Draw(d);
  r.Commit();
  r.Keep(0, 0);
  EXPECT_EQ(r.Text(10, 10), opened + "size=10x10\nfrom=#000000\nto=#000000\nradius=0\nstart=0\nVer@0,0\n");
  r.CommitClear();
  r.Keep(0, 0);
  EXPECT_EQ(r.Text(10, 10), "# Shadix drawing record\nsize=10x10\n");
}

// What a bitmap kept between two drawings: the text goes through its
// smallest size when that cut anything off, and not before the first
// drawing, when the bitmap was white.
TEST(DrawingRecordTextTest, ACutBetweenDrawingsGoesThroughTheSmallestSize) {
  DrawingRecord r;
  TRecordedDrawing d;
  d.Kind = shadix::GradientKind::Hor;
  d.Width = 100;
  d.Height = 80;
  d.KeptWidth = 5;
  d.KeptHeight = 5;
  r.Draw(d);
  d.KeptWidth = 60;
  d.KeptHeight = 80;
  r.Draw(d);
  r.Commit();
  const std::string start = "# Shadix drawing record\nsize=100x80\nfrom=#000000\nto=#000000\nradius=0\nstart=0\nHor@0,0\n";
  const std::string both = start + "size=60x80\nsize=100x80\nHor@0,0\n";
  EXPECT_EQ(r.Text(100, 80), both);
  EXPECT_EQ(r.Text(100, 90, 100, 70), both + "size=100x70\nsize=100x90\n");
  EXPECT_EQ(r.Text(90, 80, 90, 80), both + "size=90x80\n");
}

TEST(DrawingRecordTextTest, NumbersReadBackAsTheSameSingle) {
  const std::pair<float, const char*> known[] = {{50.1f, "50.0999985"},         {0, "0"},
                                                 {-0.2f, "-0.200000003"},      {1024, "1024"},
                                                 {1e20f, "1.00000002e+20"},    {-0.0f, "-0"},
                                                 {1.5e-7f, "1.50000005e-07"}};
  for (const auto& [value, text] : known) EXPECT_EQ(DrawingRecord::Number(value), text);
  std::mt19937 rng(5);
  for (int i = 0; i < 100000; ++i) {
    const float v = FloatOfBits(uint32_t(rng()));
    if (!std::isfinite(v)) continue;
    const std::string text = DrawingRecord::Number(v);
    ASSERT_EQ(BitsOf(std::strtof(text.c_str(), nullptr)), BitsOf(v)) << text;
  }
}

TEST(DrawingRecordTextTest, EveryKindReadsBackAsTheRenderersStep) {
  for (const shadix::GradientKind kind : shadix::kGradientKinds) {
    SCOPED_TRACE(shadix::KindName(kind));
    DrawingRecord r;
    TRecordedDrawing d;
    d.Kind = kind;
    d.X = -7;
    d.Y = 12;
    d.Width = 40;
    d.Height = 30;
    r.Draw(d);
    r.Commit();
    const std::string text = r.Text(40, 30);
    ASSERT_EQ(text.back(), '\n');
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    const RenderStep step = ParseStep(last.substr(0, last.size() - 1));
    EXPECT_EQ(step.op, RenderStep::Op::Draw);
    EXPECT_EQ(step.kind, kind);
    EXPECT_EQ(step.at, Point(-7, 12));
  }
}

// A picture's name in an image= step: one word of UTF-8 text whatever bytes
// the name holds, and read back to those bytes.
TEST(DrawingRecordTextTest, PictureNamesAreWrittenAsTextAndReadBackAsTheirBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a b%c.png", "/a%20b%25c.png"},
      {"caf\xc3\xa9 \xf0\x9f\x8e\xa8.png", "caf\xc3\xa9%20\xf0\x9f\x8e\xa8.png"},  // UTF-8 stays
      {"caf\xe9.png", "caf%E9.png"},                          // Latin-1
      {"a\xe2\x80", "a%E2%80"},                              // cut short
      {"\xc0\xaf\xed\xa0\x80", "%C0%AF%ED%A0%80"},          // overlong, surrogate
      {"tab\there\x7f", "tab%09here%7F"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(EncodeStepFileName(name), text);
    EXPECT_EQ(DecodeStepFileName(text, "image=" + text), name);
  }
}

// Random sessions of window events: drags of every kind (some leaving the
// window or released outside), wheel notches, typing into both edits,
// colour changes by keyboard (system colours and colours of one's own
// too), resizes, undo, redo, Clear, and opening the steps or the picture
// saved a moment before.  Every few events the record is saved with Save
// Steps and replayed; the renderer's checksum must be the bitmap's.
class RecordReplayTest : public PictureTest, public ::testing::WithParamInterface<int> {
 protected:
  // Saves the steps and replays them; the renderer's CRC-32, or its error.
  std::string Replay(std::string* record) {
    const std::string path = PathOf("steps-" + std::to_string(saves++) + ".txt");
    SaveAnswers answers({path});
    Command(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    *record = ReadFile(path);
    QProcess render;
    render.start(SHADIX_RENDER, {"--steps", QString::fromStdString(path), "--crc"});
    if (!render.waitForFinished(60000)) return "the renderer did not finish";
    const std::string err = render.readAllStandardError().toStdString();
    if (render.exitCode() != 0 || !err.empty()) return "exit " + std::to_string(render.exitCode()) + ": " + err;
    return render.readAllStandardOutput().trimmed().toStdString();
  }
  // A command by its shortcut, from the kinds (a small window may hide the
  // buttons; an edit would take Ctrl+Z itself).
  void Command(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    form->RadioGroup1->Buttons(form->RadioGroup1->ItemIndex())->setFocus();
    Key(key, modifiers);
  }
  static std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
  }
  int saves = 0;
};

TEST_P(RecordReplayTest, TheRendererDrawsTheWindowsBytes) {
  std::mt19937_64 rng(uint64_t(GetParam()) * 0x9E3779B97F4A7C15ull + 11);
  auto below = [&](int n) { return int(rng() % uint64_t(n)); };
  // A key that reaches "Custom..." chooses a colour of one's own, a new one
  // each time.
  uint32_t custom = 0x123456;
  AskColor = [&](QWidget*, TColor) -> std::optional<TColor> {
    custom = (custom * 1103515245u + 12345u) & 0xFFFFFFu;
    return TColor(custom);
  };
  // A point of the drawing area, right of the panel and the splitter.
  const int left = form->Splitter1->BoundsRect().Right;
  auto inside = [&](int& x, int& y) {
    x = left + below(form->ClientWidth() - left);
    y = 1 + below(form->ClientHeight() - 1);
  };
  std::string last;
  for (int n = 0; n < 120; ++n) {
    const int event = below(100);
    int x, y;
    if (event < 30) {
      const int kind = below(5);
      ChooseKind(kind);
      inside(x, y);
      last = "drag of kind " + std::to_string(kind);
      Press(x, y);
      for (int m = below(4); m > 0; --m) {
        if (below(5) == 0) Move(form->ClientWidth() + 30, y);  // outside: draws nothing
        inside(x, y);
        Move(x, y);
      }
      if (below(4) == 0) Release(-40, form->ClientHeight() + 40);
      else Release(x, y);
    } else if (event < 45) {
      ChooseKind(below(2) ? kRadiation : kRadiation1);
      const int deltas[] = {120, -120, 240, -360, 7};
      last = "wheel";
      inside(x, y);
      Wheel(deltas[below(5)], x, y);
    } else if (event < 57) {
      const char* radii[] = {"7", "120", "999", "", "-5"};
      const char* angles[] = {"45", "-90", "$1F", "x", "3600"};
      last = "typing";
      if (below(2)) TypeInto(form->LabeledEdit1, radii[below(5)]);
      else TypeInto(form->LabeledEdit2, angles[below(5)]);
    } else if (event < 67) {
      QComboBox* box = below(2) ? form->ColorBox1->ComboBox() : form->ColorBox2->ComboBox();
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
      last = "colour";
      box->setFocus();
      QTest::keyClick(box, keys[below(5)]);
    } else if (event < 74) {
      last = "resize";
      // Never below the window's minimum, which the window system would refuse.
      const QSize least = form->MinimumClientSize();
      ResizeClient(least.width() + below(700), least.height() + below(300));
      inside(x, y);
      Move(x, y);  // the bitmap follows at the next move
    } else if (event < 86) {
      last = "undo";
      for (int k = 1 + below(3); k > 0; --k) Command(Qt::Key_Z, Qt::ControlModifier);
    } else if (event < 91) {
      last = "redo";
      Command(Qt::Key_Y, Qt::ControlModifier);
    } else if (event < 95) {
      if (Bitmap().Width() == 0) continue;
      const bool picture = below(2);
      last = picture ? "open a picture" : "open a record";
      const std::string path = PathOf("open-" + std::to_string(n) + (picture ? ".png" : ".txt"));
      {
        SaveAnswers answers({path});
        if (picture) Command(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        else Command(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
      }
      const Picture before = PictureOf(Bitmap());
      OpenAnswers answers(path);
      Command(Qt::Key_O, Qt::ControlModifier);
      ASSERT_EQ(answers.opens, 1);
      ASSERT_TRUE(SamePicture(PictureOf(Bitmap()), before)) << last;
    } else {
      last = "clear";
      Command(Qt::Key_N, Qt::ControlModifier);
    }
    ASSERT_FALSE(HasFailure()) << "after " << last;
    if (n % 15 == 14 && Bitmap().Width() > 0) {
      std::string record;
      const std::string crc = Replay(&record);
      ASSERT_EQ(crc, Hex(PixelCrc(Bitmap()))) << "event " << n << " (" << last << "), record:\n" << record;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordReplayTest, ::testing::Values(1, 2, 3));

}  // namespace
