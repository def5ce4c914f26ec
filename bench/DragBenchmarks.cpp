// One step of a drag as the window takes it, headless: the real main form
// on Qt's offscreen platform gets a pointer move with the left button held,
// renders the selected kind into its bitmap, shows it (ShowGradient) and
// repaints at once (Refresh), each of which puts the frame on screen.
//
// Each step is measured against the plain fill of a bitmap of its size and
// against its render alone: the same kind, colours and pointer positions
// drawn into a bitmap of the same size, so the difference is what showing
// the frame twice costs; "Drag/show/" rows measure the two showings alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <cstring>
#include <optional>

#include "BenchDrawing.h"
#include "app/form/Unit1.h"
#include "raster/Gradient.h"
#include "raster/Urgbhsx.h"
#include "base/Workers.h"
#include "raster/fan/stamp/FanStamp.h"
#include "raster/fan/stamp/FanStamps.h"

namespace {

constexpr BenchSize kDragSizes[] = {{800, 600}, {1920, 1080}, {3840, 2160}};

// The form, made once for every drag case; on the offscreen platform
// unless another one is asked for.
TForm1* DragForm() {
  static TForm1* form = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    QCoreApplication::processEvents();
    return Form1;
  }();
  return form;
}

// The form with a client area of the case's size, or null (the case then
// reports why it was skipped).
TForm1* SizedForm(BenchSize size, benchmark::State& state) {
  TForm1* form = DragForm();
  form->Handle()->resize(size.w, size.h);
  QCoreApplication::processEvents();
  if (form->ClientWidth() == size.w && form->ClientHeight() == size.h) return form;
  state.SkipWithError("the window did not take the size of the case");
  return nullptr;
}

// Back and forth by a pixel, as a slow drag goes.
int StepX(BenchSize size, int step) { return size.w / 2 + (step & 1); }

// The colours a drag draws with: black to white unless the case names
// others.
struct DragColours {
  TColor from = clBlack, to = clWhite;
};

void TakeColours(TForm1* form, DragColours colours) {
  form->ColorBox1->SetSelected(colours.from);
  form->ColorBox1Change(form);
  form->ColorBox2->SetSelected(colours.to);
  form->ColorBox2Change(form);
}

// The form at the case's size, set up for a drag of the kind: its colours,
// then the radius typed (which selects "Radiation" itself), then the kind.
TForm1* FormForDrag(BenchSize size, benchmark::State& state, int kind, float radius, DragColours colours) {
  TForm1* form = SizedForm(size, state);
  if (!form) return nullptr;
  TakeColours(form, colours);
  form->LabeledEdit1->SetText(std::to_string(int(radius)));
  form->RadioGroup1->SetItemIndex(kind);
  return form;
}

// The frames after the first; at the run's level, or capped at level where
// one is given.  A fan's first frame asks for its stamp, which is built
// before the frames are timed: these are the frames of a drag under way.
void RegisterDrag(const std::string& name, BenchSize size, int kind, float radius,
                  std::optional<shadix::CpuLevel> level = std::nullopt, DragColours colours = {}) {
  benchmark::RegisterBenchmark(name.c_str(), [size, kind, radius, level, colours](benchmark::State& state) {
    std::optional<CappedLevel> capped;
    if (level) capped.emplace(*level);
    TForm1* form = FormForDrag(size, state, kind, radius, colours);
    if (!form) return;
    const int cy = size.h / 2;
    form->FormMouseDown(form, mbLeft, TShiftState(), StepX(size, 0), cy);
    int step = 0;
    form->FormMouseMove(form, TShiftState(), StepX(size, ++step), cy);
    form->WaitForDragStamp();
    for (auto _ : state) {
      form->FormMouseMove(form, TShiftState(), StepX(size, ++step), cy);
      benchmark::ClobberMemory();
    }
    form->FormMouseUp(form, mbLeft, TShiftState(), StepX(size, step), cy);
  })->Unit(benchmark::kMillisecond);
}

// The first frame of a drag alone: each iteration a press (which draws)
// and its release, the stamp that the press asks for dropped with it.
void RegisterFirstFrame(const std::string& name, BenchSize size, int kind, float radius, DragColours colours) {
  benchmark::RegisterBenchmark(name.c_str(), [size, kind, radius, colours](benchmark::State& state) {
    TForm1* form = FormForDrag(size, state, kind, radius, colours);
    if (!form) return;
    const int cy = size.h / 2;
    int step = 0;
    for (auto _ : state) {
      form->FormMouseDown(form, mbLeft, TShiftState(), StepX(size, ++step), cy);
      form->FormMouseUp(form, mbLeft, TShiftState(), StepX(size, step), cy);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

// A drag from its press until its stamp is ready, the frames back to back:
// the counter "frames" is how many it took the usual way.
void RegisterUntilStamp(const std::string& name, BenchSize size, int kind, float radius, DragColours colours) {
  benchmark::RegisterBenchmark(name.c_str(), [size, kind, radius, colours](benchmark::State& state) {
    TForm1* form = FormForDrag(size, state, kind, radius, colours);
    if (!form) return;
    const int cy = size.h / 2;
    int64_t frames = 0;
    for (auto _ : state) {
      int step = 0;
      form->FormMouseDown(form, mbLeft, TShiftState(), StepX(size, step), cy);
      do form->FormMouseMove(form, TShiftState(), StepX(size, ++step), cy);
      while (form->DragStampBytes() == 0 && step < 1000);
      frames += step + 1;
      form->FormMouseUp(form, mbLeft, TShiftState(), StepX(size, step), cy);
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  })->Unit(benchmark::kMillisecond);
}

// The same drawings without the window.
void RegisterRender(const std::string& name, BenchSize size, int kind, float radius,
                    std::optional<shadix::CpuLevel> level = std::nullopt) {
  benchmark::RegisterBenchmark(name.c_str(), [size, kind, radius, level](benchmark::State& state) {
    std::optional<CappedLevel> capped;
    if (level) capped.emplace(*level);
    TBitmap b;
    b.SetSize(size.w, size.h);
    const int cy = size.h / 2;
    int step = 0;
    for (auto _ : state) {
      const TPoint p = Point(StepX(size, ++step), cy);
      if (kind == 1)
        DrawRadialGradient(p, &b, radius, clBlack, clWhite, nullptr);
      else
        DrawVerGradient(p, &b, clBlack, clWhite, nullptr);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

// The frames of a drag under way without the window: the fan from its
// stamp, as the form's drag draws it.
void RegisterStampRender(const std::string& name, BenchSize size, shadix::GradientKind kind, float radius,
                         DragColours colours) {
  benchmark::RegisterBenchmark(name.c_str(), [size, kind, radius, colours](benchmark::State& state) {
    TBitmap b;
    b.SetSize(size.w, size.h);
    shadix::FanStamps stamps;
    const shadix::GradientParams params{colours.from, colours.to, radius, 0};
    const int cy = size.h / 2;
    shadix::DrawGradient(kind, params, &b, Point(StepX(size, 0), cy), nullptr, &stamps);
    shadix::DrawGradient(kind, params, &b, Point(StepX(size, 1), cy), nullptr, &stamps);
    stamps.WaitForStamp();
    int step = 0;
    for (auto _ : state) {
      shadix::DrawGradient(kind, params, &b, Point(StepX(size, ++step), cy), nullptr, &stamps);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

// A stamp's build alone, on one thread as the window's builder runs it.
void RegisterStampBuild(const std::string& name, BenchSize size, bool conic, float radius, DragColours colours) {
  benchmark::RegisterBenchmark(name.c_str(), [size, conic, radius, colours](benchmark::State& state) {
    shadix::FanStampKey key;
    key.conic = conic;
    key.radius = radius;
    key.from = colours.from;
    key.to = colours.to;
    key.width = size.w;
    key.height = size.h;
    const int threads = shadix::DrawThreads();
    shadix::SetDrawThreads(1);
    for (auto _ : state) benchmark::DoNotOptimize(shadix::FanStamp::Build(key));
    shadix::SetDrawThreads(threads);
  })->Unit(benchmark::kMillisecond);
}

// The two showings of a step alone, as the form makes them: the bitmap
// copied onto the canvas (ShowGradient), then the repaint (Refresh), whose
// paint copies the same bitmap again.
void RegisterShow(const std::string& name, BenchSize size) {
  benchmark::RegisterBenchmark(name.c_str(), [size](benchmark::State& state) {
    TForm1* form = SizedForm(size, state);
    if (!form) return;
    TBitmap b;
    b.SetSize(size.w, size.h);
    DrawVerGradient(Point(size.w / 2, size.h / 2), &b, clBlack, clWhite, nullptr);
    const TRect r = form->ClientRect();
    // The repaint copies this bitmap, as the form's paint copies its own.
    const TNotifyEvent paint = form->OnPaint;
    form->OnPaint = [&](TObject*) { form->Canvas()->BrushCopy(r, &b, r, clWhite); };
    for (auto _ : state) {
      // A write nobody notes: the whole bitmap counts as changed, as after
      // a step of a kind that writes every pixel.
      b.Bits();
      form->Canvas()->BrushCopy(r, &b, r, clWhite);
      form->Refresh();
      benchmark::ClobberMemory();
    }
    form->OnPaint = paint;
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(size), "");
}

constexpr bool AmongKindSizes(BenchSize s) {
  for (const BenchSize k : kSizes)
    if (k.w == s.w && k.h == s.h) return true;
  return false;
}

// The plain fill of sizes the kind cases do not measure.
void RegisterFill(BenchSize size) {
  RegisterDrawing(FillName(size), size, "", [](TBitmap& b) { FillBitmap(b); });
}

// Undo of a step that changed every row, against one drag step: the
// iterations take Undo and Redo in turn, which cost the same (both swap the
// step's rows with the picture's, copy the picture into the bitmap and show
// it as a drag step does).
void RegisterUndo(const std::string& name, const std::string& drag) {
  benchmark::RegisterBenchmark(name.c_str(), [](benchmark::State& state) {
    constexpr BenchSize size{800, 600};
    TForm1* form = SizedForm(size, state);
    if (!form) return;
    form->RadioGroup1->SetItemIndex(3);
    for (int x : {200, 600}) {
      form->FormMouseDown(form, mbLeft, TShiftState(), x, size.h / 2);
      form->FormMouseUp(form, mbLeft, TShiftState(), x, size.h / 2);
    }
    bool undo = true;
    for (auto _ : state) {
      if (undo) form->UndoButtonClick(form);
      else form->RedoButtonClick(form);
      undo = !undo;
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(BenchSize{800, 600}), drag);
}

// --- Showing only what changed, at 3840x2160 ---------------------------------
//
// Every kind's drag step against a copy of the bitmap's bytes on every
// drawing thread (the least a frame that changes every pixel can cost to
// draw): the split and pyramid gradients write every pixel and show each
// of them once; the small fan writes and shows its square alone.

constexpr BenchSize kLarge = {3840, 2160};

std::string CopyName(BenchSize size) { return "Copy/" + size.Name(); }

// One bitmap's rows copied into another, shared among the drawing threads.
void RegisterCopy(BenchSize size) {
  benchmark::RegisterBenchmark(CopyName(size).c_str(), [size](benchmark::State& state) {
    TBitmap from, to;
    from.SetSize(size.w, size.h);
    to.SetSize(size.w, size.h);
    FillBitmap(from);
    const int64_t rows = size.h;
    const size_t bytes = size_t(size.w) * 3, pitch = from.BytesPerLine();
    uint8_t* dst = to.Bits();
    const uint8_t* src = from.Bits();
    for (auto _ : state) {
      shadix::RunParts([&](int part, int parts) {
        for (int64_t y = rows * part / parts; y < rows * (part + 1) / parts; ++y)
          std::memcpy(dst + size_t(y) * pitch, src + size_t(y) * pitch, bytes);
      });
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  Relate(CopyName(size), FillName(size), "");
}

// The split gradients on one thread, against the same on every drawing
// thread ("Hor/centre/", "Ver/centre/").
void RegisterSplitOnOneThread(BenchSize size) {
  const int cx = size.w / 2, cy = size.h / 2;
  for (const bool hor : {true, false}) {
    const std::string name = std::string(hor ? "Hor" : "Ver") + "/centre/" + size.Name();
    RegisterDrawing(name + "/1thread", size, name, [=](TBitmap& b) {
      const int threads = shadix::DrawThreads();
      shadix::SetDrawThreads(1);
      if (hor)
        DrawHorGradient(Point(cx, size.h - cy), &b, clNavy, clYellow, nullptr);
      else
        DrawVerGradient(Point(cx, cy), &b, clNavy, clYellow, nullptr);
      shadix::SetDrawThreads(threads);
    });
  }
}

void RegisterLargeDrags() {
  RegisterCopy(kLarge);
  RegisterSplitOnOneThread(kLarge);
  const struct {
    int kind;
    float radius;
    const char* label;
  } drags[] = {{2, 1024, "Hor"}, {3, 1024, "Ver"}, {0, 1024, "Rect"}, {1, 50, "Radiation/r50"}};
  for (const auto& d : drags) {
    const std::string name = "Drag/" + std::string(d.label) + "/" + kLarge.Name() + "/vs-copy";
    RegisterDrag(name, kLarge, d.kind, d.radius);
    Relate(name, FillName(kLarge), CopyName(kLarge));
  }
}

const bool registered = [] {
  for (const BenchSize s : kDragSizes) {
    if (!AmongKindSizes(s)) RegisterFill(s);
    for (const auto& [kind, label] : {std::pair{3, std::string("Ver/")}, {1, std::string("Radiation/r1024/")}}) {
      const std::string drag = "Drag/" + label + s.Name(), render = drag + "/render";
      RegisterRender(render, s, kind, 1024);
      RegisterDrag(drag, s, kind, 1024);
      Relate(render, FillName(s), "");
      Relate(drag, FillName(s), render);
      // The fan's steps on every lower level, each against its render there.
      if (kind != 1) continue;
      for (const shadix::CpuLevel level : LowerCpuLevels()) {
        RegisterRender(AtLevel(render, level), s, kind, 1024, level);
        RegisterDrag(AtLevel(drag, level), s, kind, 1024, level);
        Relate(AtLevel(render, level), FillName(s), "");
        Relate(AtLevel(drag, level), FillName(s), AtLevel(render, level));
      }
    }
    RegisterShow("Drag/show/" + s.Name(), s);
  }
  // Both fans at 3840x2160 with both colour pairs, the frames of a drag
  // under way and its first frame apart, each against Qt's radial gradient.
  constexpr BenchSize k4K{3840, 2160};
  for (const auto& [kind, fan] : {std::pair{1, std::string("Radiation")}, {4, std::string("Radiation1")}})
    for (const auto& [colours, pair] : {std::pair{DragColours{clNavy, clYellow}, std::string("navy-yellow")},
                                        {DragColours{clBlack, clWhite}, std::string("black-white")}}) {
      const std::string drag = "Drag/" + fan + "/r1024/" + pair + "/" + k4K.Name();
      RegisterDrag(drag, k4K, kind, 1024, std::nullopt, colours);
      RegisterFirstFrame(drag + "/first", k4K, kind, 1024, colours);
      Relate(drag, FillName(k4K), QtName("radial-r1024", k4K));
      Relate(drag + "/first", FillName(k4K), QtName("radial-r1024", k4K));
      const shadix::GradientKind gradient =
          kind == 1 ? shadix::GradientKind::Radiation : shadix::GradientKind::Radiation1;
      RegisterStampRender(drag + "/render", k4K, gradient, 1024, colours);
      Relate(drag + "/render", FillName(k4K), QtName("radial-r1024", k4K));
      RegisterStampBuild(drag + "/stamp-build", k4K, kind == 4, 1024, colours);
      RegisterUntilStamp(drag + "/until-stamp", k4K, kind, 1024, colours);
    }
  // The radial fan's drag at 1920x1080 with both colour pairs, against Qt.
  constexpr BenchSize kFullHd{1920, 1080};
  for (const auto& [colours, pair] : {std::pair{DragColours{clNavy, clYellow}, std::string("navy-yellow")},
                                      {DragColours{clBlack, clWhite}, std::string("black-white")}}) {
    const std::string drag = "Drag/Radiation/r1024/" + pair + "/" + kFullHd.Name();
    RegisterDrag(drag, kFullHd, 1, 1024, std::nullopt, colours);
    Relate(drag, FillName(kFullHd), QtName("radial-r1024", kFullHd));
  }
  // A small fan, drawn and from its stamp.
  RegisterRender("Drag/Radiation/r50/3840x2160/render", k4K, 1, 50);
  RegisterStampRender("Drag/Radiation/r50/3840x2160/stamped", k4K, shadix::GradientKind::Radiation, 50, {});
  Relate("Drag/Radiation/r50/3840x2160/stamped", FillName(k4K), "Drag/Radiation/r50/3840x2160/render");
  RegisterUndo("Undo/Ver/800x600", "Drag/Ver/800x600");
  RegisterLargeDrags();
  return true;
}();

}  // namespace
