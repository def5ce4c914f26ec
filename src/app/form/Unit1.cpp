#include "app/form/Unit1.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/export/PictureExport.h"
#include "app/form/AboutBox.h"
#include "app/form/AccessibleNames.h"
#include "app/form/ColourKeys.h"
#include "app/form/ErrorMessages.h"
#include "app/form/FileDrops.h"
#include "app/form/FormShortcuts.h"
#include "app/form/BackgroundOpen.h"
#include "app/form/FrameLog.h"
#include "app/form/OpenFileDialog.h"
#include "app/form/PrintPicture.h"
#include "app/form/SaveFileDialog.h"
#include "app/form/WindowKeys.h"
#include "app/record/ReadDrawing.h"
#include "base/SizeLimits.h"
#include "raster/Gradient.h"
#include "vcl/FloatTraps.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/Translate.h"

TForm1* Form1 = nullptr;

using shadix::GradientKind;

namespace {

// One hundredth of a wheel delta per unit: a notch of 120 moves the radius
// or the angle by 1.2.  Held in extended precision.
constexpr long double kWheelFactor = 0.01L;
constexpr float kMaxRadius = 1024;
constexpr float kMinRadius = 0;
// What an edit text that is not an integer stands for.
constexpr int32_t kDefaultRadius = 1;
constexpr int32_t kDefaultStartDeg = 0;

}  // namespace

const TFormBindings& TForm1::Bindings() {
  static const TFormBindings bindings = {
      {
          PublishedField("Panel1", &TForm1::Panel1),
          PublishedField("Splitter1", &TForm1::Splitter1),
          PublishedField("RadioGroup1", &TForm1::RadioGroup1),
          PublishedField("ColorBox2", &TForm1::ColorBox2),
          PublishedField("ColorBox1", &TForm1::ColorBox1),
          PublishedField("CheckBox1", &TForm1::CheckBox1),
          PublishedField("StatusBar1", &TForm1::StatusBar1),
          PublishedField("LabeledEdit1", &TForm1::LabeledEdit1),
          PublishedField("LabeledEdit2", &TForm1::LabeledEdit2),
          PublishedField("UndoButton", &TForm1::UndoButton),
          PublishedField("RedoButton", &TForm1::RedoButton),
          PublishedField("CopyButton", &TForm1::CopyButton),
          PublishedField("ClearButton", &TForm1::ClearButton),
          PublishedField("SaveButton", &TForm1::SaveButton),
          PublishedField("SaveAsButton", &TForm1::SaveAsButton),
          PublishedField("SaveStepsButton", &TForm1::SaveStepsButton),
          PublishedField("OpenButton", &TForm1::OpenButton),
          PublishedField("SwapButton", &TForm1::SwapButton),
          PublishedField("PrintButton", &TForm1::PrintButton),
          PublishedField("AboutButton", &TForm1::AboutButton),
      },
      {
          PublishedMethod("FormPaint", &TForm1::FormPaint),
          PublishedMethod("FormDestroy", &TForm1::FormDestroy),
          PublishedMethod("FormMouseMove", &TForm1::FormMouseMove),
          PublishedMethod("FormMouseDown", &TForm1::FormMouseDown),
          PublishedMethod("FormMouseUp", &TForm1::FormMouseUp),
          PublishedMethod("FormMouseWheel", &TForm1::FormMouseWheel),
          PublishedMethod("CheckBox1Click", &TForm1::CheckBox1Click),
          PublishedMethod("FormResize", &TForm1::FormResize),
          PublishedMethod("RadioGroup1Click", &TForm1::RadioGroup1Click),
          PublishedMethod("LabeledEdit1Change", &TForm1::LabeledEdit1Change),
          PublishedMethod("ColorBox1Change", &TForm1::ColorBox1Change),
          PublishedMethod("ColorBox2Change", &TForm1::ColorBox2Change),
      }};
  return bindings;
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  ReadLayout(ReadLayoutResource("Unit1.layout"), Bindings());
  Application->OnErrorMessage = ErrorMessage;
  FLastPos = Point(0, 0);
  FBitmap = new TBitmap;
  FMouseDown = false;
  FRadius = shadix::kStartRadius;
  FStartDeg = shadix::kStartDeg;
  // The radius text as SetRadius builds it, without storing anything.
  StatusBar1->SetSimpleText("Radius :" + FloatToStr(FRadius));
  ColorBox1Change(ColorBox1);
  ColorBox2Change(ColorBox2);
  BindCommands();
  AcceptFileDrops(this, [this](const std::string& Path) { OpenFile(Path); });
  AddWindowKeys(this);
  NameForAssistiveTools(this);
  AddColourKeys(this, {[this] { SwapButtonClick(this); }, [this](bool end) { PickColour(end); }});
  FSelection = std::make_unique<TSelection>(this);
  AddFormShortcut(this, {"Esc", "Ctrl+Shift+A"}, [this](TObject*) { ClearSelection(); });
}

// --- Painting and the parameters ---------------------------------------------

// The bitmap one to one onto the client area; its pure white pixels show
// the form's colour.
void TForm1::ShowGradient() {
  const TRect R = ClientRect();
  Canvas()->BrushCopy(R, FBitmap, R, clWhite);
}

// The setters' texts, like the kind and size texts below, are the same in
// every language; the commands' own texts come in the desktop's language.
void TForm1::SetRadius(float Value) {
  FRadius = Value;
  StatusBar1->SetSimpleText("Radius :" + FloatToStr(FRadius));
}

void TForm1::SetStartDeg(float Value) {
  FStartDeg = Value;
  StatusBar1->SetSimpleText("Start Deg :" + FloatToStr(FStartDeg));
}

void TForm1::SetFromColor(TColor Value) {
  FFromColor = Value;
  StatusBar1->SetSimpleText("From Color :" + ColorToString(FFromColor));
}

void TForm1::SetToColor(TColor Value) {
  FToColor = Value;
  StatusBar1->SetSimpleText("To Color :" + ColorToString(FToColor));
}

// --- Form events --------------------------------------------------------------

void TForm1::FormPaint(TObject*) { ShowGradient(); }

void TForm1::FormDestroy(TObject*) {
  delete FBitmap;
  FBitmap = nullptr;
}

void TForm1::FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The right button spans the selection, never in the middle of a drawing.
  if (Button == mbRight && !FMouseDown) FSelection->Begin(Point(X, Y));
  if (Button != mbLeft) return;
  // A span in progress ends where it reached: the drawing fills it.
  SelectionChanged(FSelection->End());
  // A drag whose release never came (the window lost the pointer) ends here.
  EndStep();
  FMouseDown = true;
  // A press draws at once: it counts as a move to the press point.
  FormMouseMove(Sender, Shift, X, Y);
}

void TForm1::FormMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbRight) SelectionChanged(FSelection->End(Point(X, Y)));
  if (Button != mbLeft) return;
  FMouseDown = false;
  FFanStamps.Drop();
  EndStep();
}

void TForm1::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  const TPoint P = Point(X, Y);
  FSelection->Follow(P);
  const TRect R = ClientRect();
  // Left and top edges belong to the client area, right and bottom do not.
  if (!(R.Left <= X && X < R.Right && R.Top <= Y && Y < R.Bottom)) return;

  if (!SizeBitmapToClient()) return;

  // A group with no kind chosen draws nothing.
  const std::optional<GradientKind> kind = shadix::KindAt(RadioGroup1->ItemIndex());
  if (FMouseDown && kind) DrawAndShow(*kind, P);
  FLastPos = P;
}

// --- Parameter controls -------------------------------------------------------

void TForm1::FormMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool&) {
  // Only the fans take the wheel.  A notch that draws is a step of its own:
  // a drag in progress ends first.
  const std::optional<GradientKind> kind = shadix::KindAt(RadioGroup1->ItemIndex());
  const bool fan = kind && shadix::IsFan(*kind);
  if (fan) EndStep();
  if (!SizeBitmapToClient() || !fan) return;

  if (*kind == GradientKind::Radiation) {
    // The radius, brought back within 0..1024.
    SetRadius(static_cast<float>(static_cast<long double>(WheelDelta) * kWheelFactor + FRadius));
    if (FRadius > kMaxRadius) SetRadius(kMaxRadius);
    if (FRadius < kMinRadius) SetRadius(kMinRadius);
  } else {
    // "Radiation1": the start angle, unbounded.
    SetStartDeg(static_cast<float>(static_cast<long double>(WheelDelta) * kWheelFactor + FStartDeg));
  }
  DrawAndShow(*kind, FLastPos);
  EndStep();
}

void TForm1::LabeledEdit1Change(TObject* Sender) {
  auto* Edit = dynamic_cast<TLabeledEdit*>(Sender);
  if (!Edit) throw Exception("Invalid class typecast");
  // Each change of the text is a step of its own.
  EndStep();
  if (!SizeBitmapToClient()) return;

  // The radius edit is the one whose name holds a "1"; each edit chooses
  // the fan it sets.
  const bool radius = Edit->Name().find('1') != std::string::npos;
  const GradientKind kind = radius ? GradientKind::Radiation : GradientKind::Radiation1;
  if (radius)
    SetRadius(static_cast<float>(StrToIntDef(Edit->Text(), kDefaultRadius)));
  else
    SetStartDeg(static_cast<float>(StrToIntDef(Edit->Text(), kDefaultStartDeg)));
  RadioGroup1->SetItemIndex(shadix::KindIndex(kind));
  DrawAndShow(kind, FLastPos);
  EndStep();
}

void TForm1::RadioGroup1Click(TObject*) {
  StatusBar1->SetSimpleText("Select Shadrix Type: " + RadioGroup1->Items[RadioGroup1->ItemIndex()]);
}

void TForm1::CheckBox1Click(TObject*) {
  SetDoubleBuffered(CheckBox1->Checked());
  CheckBox1->SetCaption(CheckBox1->Checked() ? "DoubleBuffered" : "Not DoubleBuffered");
}

void TForm1::FormResize(TObject*) {
  StatusBar1->SetSimpleText("Client Rect: " + IntToStr(ClientWidth()) + " X " + IntToStr(ClientHeight()));
}

void TForm1::ColorBox1Change(TObject*) { SetFromColor(ColorBox1->Selected()); }

void TForm1::ColorBox2Change(TObject*) { SetToColor(ColorBox2->Selected()); }

// --- The picture's commands ---------------------------------------------------

void TForm1::BindCommands() {
  struct Command {
    TButton* Button;
    void (TForm1::*Handler)(TObject*);
    std::vector<std::string> Keys;
  };
  const Command commands[] = {
      {UndoButton, &TForm1::UndoButtonClick, {"Ctrl+Z"}},
      {RedoButton, &TForm1::RedoButtonClick, {"Ctrl+Shift+Z", "Ctrl+Y"}},
      {CopyButton, &TForm1::CopyButtonClick, {"Ctrl+C"}},
      {ClearButton, &TForm1::ClearButtonClick, {"Ctrl+N", "Del"}},
      {SaveButton, &TForm1::SaveButtonClick, {"Ctrl+S"}},
      {SaveAsButton, &TForm1::SaveAsButtonClick, {"Ctrl+Shift+S"}},
      {SaveStepsButton, &TForm1::SaveStepsButtonClick, {"Ctrl+Alt+S"}},
      {OpenButton, &TForm1::OpenButtonClick, {"Ctrl+O"}},
      {SwapButton, &TForm1::SwapButtonClick, {}},
      {PrintButton, &TForm1::PrintButtonClick, {"Ctrl+P"}},
      {AboutButton, &TForm1::AboutButtonClick, {"F1"}},
  };
  for (const Command& c : commands) {
    const TNotifyEvent handler = [this, h = c.Handler](TObject* Sender) { (this->*h)(Sender); };
    c.Button->OnClick = handler;
    AddFormShortcut(this, c.Keys, handler);
  }
}

bool TForm1::SizeBitmapToClient() {
  const TRect R = ClientRect();
  // A picture larger than this could not be saved as steps that replay.
  if (!shadix::SizeWithinLimit(std::max(R.Right - R.Left, 1), std::max(R.Bottom - R.Top, 1))) {
    StatusBar1->SetSimpleText(FillIn(Translate("TForm1", "Too large to draw: %1 X %2 (at most %3 a side)"),
                                     {IntToStr(R.Right - R.Left), IntToStr(R.Bottom - R.Top),
                                      IntToStr(shadix::kMaxPictureSide)}));
    return false;
  }
  const int oldWidth = FBitmap->Width(), oldHeight = FBitmap->Height();
  // Width first, then height: with two allocations, the one that fails
  // decides which size the bitmap is left with.
  FBitmap->SetWidth(R.Right - R.Left);
  FKeptWidth = std::min(FKeptWidth, FBitmap->Width());
  FBitmap->SetHeight(R.Bottom - R.Top);
  FKeptHeight = std::min(FKeptHeight, FBitmap->Height());
  if (FBitmap->Width() != oldWidth || FBitmap->Height() != oldHeight) SayPictureResized();
  return true;
}

void TForm1::SayPictureResized() {
  if (FFileWidth <= 0 || (FBitmap->Width() == FFileWidth && FBitmap->Height() == FFileHeight)) return;
  const std::string file = FFileName.empty() ? FileNameOf(FOpenedFileName) : FileNameOf(FFileName);
  StatusBar1->SetSimpleText(FillIn(Translate("TForm1", "Picture resized to %1 X %2; %3 is %4 X %5"),
                                   {IntToStr(FBitmap->Width()), IntToStr(FBitmap->Height()), file,
                                    IntToStr(FFileWidth), IntToStr(FFileHeight)}));
}

void TForm1::KeepWholeBitmap() {
  FKeptWidth = FBitmap->Width();
  FKeptHeight = FBitmap->Height();
}

void TForm1::DrawAndShow(GradientKind Kind, TPoint At) {
  TFrameLog log;
  // Under a selection the drawing fills it; a selection the bitmap no
  // longer reaches takes nothing.
  const std::optional<TRect> selected = FSelection->ClipIn(FBitmap->Width(), FBitmap->Height());
  if (selected && (selected->Width() <= 0 || selected->Height() <= 0)) return;
  const TRect* clip = selected ? &*selected : nullptr;
  if (clip) At = AnchorInClip(Kind, At, *clip, FBitmap->Height());
  {
    TDrawingTraps traps;
    shadix::DrawGradient(Kind, {FFromColor, FToColor, FRadius, FStartDeg}, FBitmap, At, clip,
                         FMouseDown ? &FFanStamps : nullptr);
  }
  log.Drawn();
  Drawn(Kind, At, clip);
  ShowGradient();
  log.Shown();
  Refresh();
  log.Refreshed();
}

void TForm1::Drawn(GradientKind Kind, TPoint At, const TRect* Clip) {
  TRecordedDrawing d;
  d.Kind = Kind;
  d.Clipped = Clip != nullptr;
  if (Clip) d.Clip = *Clip;
  d.X = At.X;
  d.Y = At.Y;
  d.From = ColorToRGB(FFromColor);
  d.To = ColorToRGB(FToColor);
  d.Radius = FRadius;
  d.StartDeg = FStartDeg;
  d.Width = FBitmap->Width();
  d.Height = FBitmap->Height();
  d.KeptWidth = FKeptWidth;
  d.KeptHeight = FKeptHeight;
  KeepWholeBitmap();
  FRecord.Draw(d);
  FStepOpen = true;
}

void TForm1::EndStep() {
  if (!FStepOpen) return;
  FStepOpen = false;
  FHistory.Commit(*FBitmap);
  FRecord.Commit();
  FRecord.Keep(FHistory.UndoCount(), FHistory.RedoCount());
}

void TForm1::EndDrag() {
  FMouseDown = false;
  FFanStamps.Drop();
  EndStep();
}

void TForm1::SetUndoBudget(size_t Bytes) {
  FHistory.SetBudget(Bytes);
  FRecord.Keep(FHistory.UndoCount(), FHistory.RedoCount());
}

void TForm1::SizeEmptyBitmap() {
  if (FBitmap->Width() > 0 && FBitmap->Height() > 0) return;
  SizeBitmapToClient();
}

void TForm1::UndoButtonClick(TObject*) {
  EndStep();
  if (!FHistory.Undo(*FBitmap)) {
    StatusBar1->SetSimpleText(Translate("TForm1", "Nothing to undo"));
    return;
  }
  FRecord.Undo();
  KeepWholeBitmap();
  ShowGradient();
  Refresh();
  StatusBar1->SetSimpleText(Translate("TForm1", "Undo"));
}

void TForm1::RedoButtonClick(TObject*) {
  EndStep();
  if (!FHistory.Redo(*FBitmap)) {
    StatusBar1->SetSimpleText(Translate("TForm1", "Nothing to redo"));
    return;
  }
  FRecord.Redo();
  KeepWholeBitmap();
  ShowGradient();
  Refresh();
  StatusBar1->SetSimpleText(Translate("TForm1", "Redo"));
}

void TForm1::ClearButtonClick(TObject*) {
  EndStep();
  if (!SizeBitmapToClient()) return;
  for (int y = 0; y < FBitmap->Height() && FBitmap->Width() > 0; ++y)
    std::memset(FBitmap->ScanLine(y), 0xFF, size_t(FBitmap->Width()) * 3);
  FHistory.Commit(*FBitmap);
  FRecord.CommitClear();
  FRecord.Keep(FHistory.UndoCount(), FHistory.RedoCount());
  KeepWholeBitmap();
  ShowGradient();
  Refresh();
  StatusBar1->SetSimpleText(Translate("TForm1", "Cleared"));
}

void TForm1::CopyButtonClick(TObject*) {
  SizeEmptyBitmap();
  CopyPicture(*FBitmap);
  StatusBar1->SetSimpleText(Translate("TForm1", "Copied"));
}

void TForm1::SaveButtonClick(TObject* Sender) {
  EndDrag();  // the dialog or an error box may open
  if (FFileName.empty()) {
    SaveAsButtonClick(Sender);
    return;
  }
  SizeEmptyBitmap();
  const bool resized = FFileWidth > 0 && (FBitmap->Width() != FFileWidth || FBitmap->Height() != FFileHeight);
  if (resized && !AskSaveAtNewSize(Handle(), FFileName, {FFileWidth, FFileHeight, FBitmap->Width(), FBitmap->Height()}))
    return;
  if (FAskBeforeReplacing && !AskReplaceLossyPicture(Handle(), FFileName)) return;
  SavePictureTo(FFileName);
}

void TForm1::SaveAsButtonClick(TObject*) {
  EndDrag();
  const std::string path =
      AskSaveFileName(Handle(), {Translate("TForm1", "Save Picture"), FFileName.empty() ? "gradient.png" : FFileName,
                                 PictureFileFilters()});
  if (!path.empty()) SavePictureTo(path);
}

void TForm1::SavePictureTo(const std::string& Path) {
  SizeEmptyBitmap();
  SavePicture(*FBitmap, Path);  // an error leaves the name Save writes to as it was
  FFileName = Path;
  FAskBeforeReplacing = false;
  if (FFileWidth > 0) {
    FFileWidth = FBitmap->Width();
    FFileHeight = FBitmap->Height();
  }
  StatusBar1->SetSimpleText(FillIn(Translate("TForm1", "Saved: %1"), {FileNameOf(Path)}));
}

void TForm1::SaveStepsButtonClick(TObject*) {
  EndDrag();
  const std::string path =
      AskSaveFileName(Handle(), {Translate("TForm1", "Save Drawing Steps"),
                                 FStepsFileName.empty() ? "gradient.shadix" : FStepsFileName,
                                 {Translate("TForm1", "Drawing records (*.shadix)"),
                                  Translate("TForm1", "Text files (*.txt)"), Translate("TForm1", "All files (*)")}});
  if (path.empty()) return;
  // Nothing drawn yet: the steps hold the white picture at the window's
  // size, as Save and Copy do.
  SizeEmptyBitmap();
  SaveText(FRecord.Text(FBitmap->Width(), FBitmap->Height(), FKeptWidth, FKeptHeight), path);
  FStepsFileName = path;
  StatusBar1->SetSimpleText(FillIn(Translate("TForm1", "Saved steps: %1"), {FileNameOf(path)}));
}

// --- Open ---------------------------------------------------------------------

void TForm1::OpenButtonClick(TObject*) {
  EndDrag();
  const std::string near = !FOpenedFileName.empty() ? FOpenedFileName : !FFileName.empty() ? FFileName : FStepsFileName;
  const std::string path = AskOpenFileName(Handle(), near);
  if (!path.empty()) OpenFile(path);
}

void TForm1::OpenFile(const std::string& Path) {
  EndDrag();
  // Read into a bitmap of its own, off the window's thread: a large picture
  // takes seconds and may be cancelled.
  TOpenedDrawing opened;
  TBitmap read;
  if (!ReadInBackground(Handle(), Path,
                        [&](const std::atomic<bool>& cancel) { opened = ReadDrawing(Path, &read, &cancel); })) {
    StatusBar1->SetSimpleText(Translate("TForm1", "Open cancelled"));
    return;
  }
  // Nothing to go back to after a picture the history cannot keep: ask
  // first, unless there is nothing to lose.
  const bool undoable = FHistory.Fits(read.Width(), read.Height());
  const bool somethingToLose = FHistory.UndoCount() + FHistory.RedoCount() > 0 || !FHistory.Known();
  if (!undoable && somethingToLose && !AskOpenBeyondUndo(Handle(), Path, read.Width(), read.Height())) {
    StatusBar1->SetSimpleText(Translate("TForm1", "Open cancelled"));
    return;
  }
  FBitmap->SetSize(read.Width(), read.Height());
  for (int y = 0; y < read.Height(); ++y)
    std::memcpy(FBitmap->ScanLine(y), read.ScanLine(y), size_t(read.Width()) * 3);
  // One step: undo brings back the picture and the record as they were.
  FHistory.Commit(*FBitmap);
  FRecord.CommitOpened(opened.Steps);
  FRecord.Keep(FHistory.UndoCount(), FHistory.RedoCount());
  KeepWholeBitmap();
  FOpenedFileName = Path;
  // A record goes on from its settings; a picture keeps the form's.
  if (!opened.Picture) TakeSettings(opened.State);
  if (opened.Picture) {
    // Save writes the picture back, where its format can be written.
    FFileName = CanSavePicture(Path) ? Path : std::string();
    FAskBeforeReplacing = !FFileName.empty() && !KeepsEveryPixel(Path);
    FFileWidth = FBitmap->Width();
    FFileHeight = FBitmap->Height();
  } else {
    FFileName.clear();
    FAskBeforeReplacing = false;
    FFileWidth = FFileHeight = 0;
    FStepsFileName = Path;
  }
  // The window takes the picture's size, so the next move keeps it whole.
  if (ClientWidth() != FBitmap->Width()) SetClientWidth(FBitmap->Width());
  if (ClientHeight() != FBitmap->Height()) SetClientHeight(FBitmap->Height());
  ShowGradient();
  Refresh();
  StatusBar1->SetSimpleText(FillIn(undoable ? Translate("TForm1", "Opened: %1")
                                            : Translate("TForm1", "Opened: %1 (too large to undo)"),
                                   {FileNameOf(Path)}));
}

void TForm1::TakeSettings(const RenderState& State) {
  FFromColor = State.gradient.from;
  FToColor = State.gradient.to;
  ColorBox1->SetSelected(FFromColor);
  ColorBox2->SetSelected(FToColor);
  FRadius = State.gradient.radius;
  FStartDeg = State.gradient.startDeg;
  if (State.lastKind) RadioGroup1->SetItemIndex(shadix::KindIndex(*State.lastKind));
}

// --- The colours and the window's other commands ------------------------------

void TForm1::SwapButtonClick(TObject*) {
  const TColor from = FFromColor, to = FToColor;
  ColorBox1->SetSelected(to);
  ColorBox1Change(ColorBox1);
  ColorBox2->SetSelected(from);
  ColorBox2Change(ColorBox2);
}

void TForm1::PickColour(bool endColour) {
  const TPoint at = FLastPos;
  if (at.X < 0 || at.Y < 0 || at.X >= FBitmap->Width() || at.Y >= FBitmap->Height()) return;
  const auto* pixel = static_cast<const uint8_t*>(FBitmap->ScanLine(at.Y)) + size_t(at.X) * 3;
  // The pixel keeps blue, green, red; a colour is 0x00BBGGRR.
  const TColor picked = TColor(uint32_t(pixel[2]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]) << 16);
  TColorBox* box = endColour ? ColorBox2 : ColorBox1;
  box->SetSelected(picked);
  if (endColour)
    ColorBox2Change(box);
  else
    ColorBox1Change(box);
}

void TForm1::PrintButtonClick(TObject*) {
  EndDrag();  // the dialog takes the pointer
  SizeEmptyBitmap();
  if (PrintBitmap(Handle(), *FBitmap)) StatusBar1->SetSimpleText(Translate("TForm1", "Printed"));
}

void TForm1::ClearSelection() { SelectionChanged(FSelection->Clear()); }

void TForm1::SelectionChanged(TSelection::Change Change) {
  if (Change == TSelection::Change::Made) {
    const TRect& r = FSelection->Rect();
    StatusBar1->SetSimpleText(FillIn(Translate("TForm1", "Selection: %1 X %2 at %3,%4"),
                                     {IntToStr(int(r.Width())), IntToStr(int(r.Height())), IntToStr(r.Left),
                                      IntToStr(r.Top)}));
  } else if (Change == TSelection::Change::Cleared) {
    StatusBar1->SetSimpleText(Translate("TForm1", "Selection cleared"));
  }
}

void TForm1::AboutButtonClick(TObject*) {
  EndDrag();
  ShowAbout(Handle(), AboutText());
}
