// One step of a drag as the window takes it, headless: the real main form
// on Qt's offscreen platform gets a pointer move with the left button held,
// renders the selected kind into its bitmap, copies the bitmap to its canvas
// (ShowGradient) and repaints at once (Refresh), which copies it again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchSizes.h"
#include "RatioReporter.h"
#include "Unit1.h"

namespace {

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

void RegisterDrag(const std::string& name, int kind, float radius, const std::string& render) {
  benchmark::RegisterBenchmark(name.c_str(), [kind, radius](benchmark::State& state) {
    TForm1* form = DragForm();
    if (form->ClientWidth() != kWindow.w || form->ClientHeight() != kWindow.h) {
      state.SkipWithError("the client area is not the window size of the other cases");
      return;
    }
    // The radius edit selects "Radiation" itself: type first, then choose.
    form->LabeledEdit1->SetText(std::to_string(int(radius)));
    form->RadioGroup1->SetItemIndex(kind);
    const int cx = kWindow.w / 2, cy = kWindow.h / 2;
    form->FormMouseDown(form, mbLeft, TShiftState(), cx, cy);
    int step = 0;
    for (auto _ : state) {
      // Back and forth by a pixel, as a slow drag goes.
      form->FormMouseMove(form, TShiftState(), cx + (step++ & 1), cy);
      benchmark::ClobberMemory();
    }
    form->FormMouseUp(form, mbLeft, TShiftState(), cx, cy);
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(kWindow), render);
}

// Undo of a step that changed every row, against one drag step: the
// iterations take Undo and Redo in turn, which cost the same (both swap the
// step's rows with the picture's, copy the picture into the bitmap and show
// it as a drag step does).
void RegisterUndo(const std::string& name, const std::string& drag) {
  benchmark::RegisterBenchmark(name.c_str(), [](benchmark::State& state) {
    TForm1* form = DragForm();
    form->RadioGroup1->SetItemIndex(3);
    for (int x : {200, 600}) {
      form->FormMouseDown(form, mbLeft, TShiftState(), x, kWindow.h / 2);
      form->FormMouseUp(form, mbLeft, TShiftState(), x, kWindow.h / 2);
    }
    bool undo = true;
    for (auto _ : state) {
      if (undo) form->UndoButtonClick(form);
      else form->RedoButtonClick(form);
      undo = !undo;
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  Relate(name, FillName(kWindow), drag);
}

const bool registered = [] {
  const std::string size = kWindow.Name();
  RegisterDrag("Drag/Ver/" + size, 3, 50.1f, "Ver/centre/" + size);
  RegisterDrag("Drag/Radiation/r1024/" + size, 1, 1024, "Radiation/r1024/" + size);
  RegisterUndo("Undo/Ver/" + size, "Drag/Ver/" + size);
  return true;
}();

}  // namespace
