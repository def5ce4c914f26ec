// The main window: the control panel, the drawing area and the status bar.
//
// The form owns the off-screen bitmap that the rasterisers draw into and
// holds the parameters of the drawing (radius, start angle, start and end
// colour).  A left-button drag over the client area draws the selected kind
// at the pointer; the wheel and the two edits set the fan parameters; every
// parameter change is echoed on the status bar.
//
// The picture's commands sit beside the drawing: undo and redo (one step is
// one drag from press to release, one wheel notch, one edit change or one
// Clear), Clear, Copy, Save, Save As, Save Steps (the drawing record) and
// Open (a drawing record or a picture, to go on drawing), each with a
// button in the panel and a shortcut; a file dropped on the window opens.
#pragma once

#include <cstddef>
#include <string>

#include "app/record/DrawingRecord.h"
#include "app/record/RecordSteps.h"
#include "app/history/PictureHistory.h"
#include "raster/fan/stamp/FanStamps.h"
#include "vcl/qt/Buttons.h"
#include "vcl/qt/ColorBox.h"
#include "vcl/qt/ComCtrls.h"
#include "vcl/qt/ExtCtrls.h"
#include "vcl/qt/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/qt/LabeledEdit.h"
#include "vcl/qt/StdCtrls.h"

class TForm1 : public TForm {
 public:
  static constexpr const char* StaticClassName = "TForm1";
  const char* ClassName() const override { return StaticClassName; }

  // Published: filled and bound by name from the layout.
  TPanel* Panel1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TColorBox* ColorBox2 = nullptr;
  TColorBox* ColorBox1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TLabeledEdit* LabeledEdit1 = nullptr;
  TLabeledEdit* LabeledEdit2 = nullptr;
  TButton* UndoButton = nullptr;
  TButton* RedoButton = nullptr;
  TButton* CopyButton = nullptr;
  TButton* ClearButton = nullptr;
  TButton* SaveButton = nullptr;
  TButton* SaveAsButton = nullptr;
  TButton* SaveStepsButton = nullptr;
  TButton* OpenButton = nullptr;
  TButton* SwapButton = nullptr;
  TButton* PrintButton = nullptr;
  TButton* AboutButton = nullptr;

  void FormPaint(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
  void CheckBox1Click(TObject* Sender);
  void FormResize(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);
  void LabeledEdit1Change(TObject* Sender);
  void ColorBox1Change(TObject* Sender);
  void ColorBox2Change(TObject* Sender);

  // The picture's commands, run by their buttons and shortcuts.
  void UndoButtonClick(TObject* Sender);
  void RedoButtonClick(TObject* Sender);
  void CopyButtonClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void SaveButtonClick(TObject* Sender);
  void SaveAsButtonClick(TObject* Sender);
  void SaveStepsButtonClick(TObject* Sender);
  void OpenButtonClick(TObject* Sender);
  // The colours exchanged, each echoed as its box sets it.
  void SwapButtonClick(TObject* Sender);
  void PrintButtonClick(TObject* Sender);
  void AboutButtonClick(TObject* Sender);
  // The pixel at the last pointer position becomes the start colour (the
  // end colour with endColour), as a colour chosen in its box; outside the
  // picture nothing changes.
  void PickColour(bool endColour);

  // Opens a drawing record (replayed as shadix-render replays it) or a
  // picture, as one undoable step; the form takes the record's last
  // settings.  A bad file raises Exception naming it (and the line) and
  // changes nothing.
  void OpenFile(const std::string& Path);

  // The most bytes the undo steps and the picture they start from may
  // hold (256 MB unless a test asks for less); the oldest steps go first.
  void SetUndoBudget(size_t Bytes);

  // For tests and benchmarks: waits until the fan stamp the drag in
  // progress asked for is built, and tells whether there is one.
  bool WaitForDragStamp() { return FFanStamps.WaitForStamp(); }
  // The memory the drag's stamp holds (0 without one).
  size_t DragStampBytes() const { return FFanStamps.Bytes(); }

  explicit TForm1(TComponent* AOwner);

  // The registration table the layout is bound through.
  static const TFormBindings& Bindings();

 private:
  bool FMouseDown = false;
  TBitmap* FBitmap = nullptr;
  TPoint FLastPos;
  float FRadius = 0;
  float FStartDeg = 0;
  TColor FFromColor = clBlack;
  TColor FToColor = clWhite;
  PictureHistory FHistory;
  DrawingRecord FRecord;
  // The fan of the drag in progress, drawn once and copied under the
  // pointer; dropped when the drag ends.
  shadix::FanStamps FFanStamps;
  // The smallest bitmap size since the last drawing (or undo, redo, Clear,
  // Open): what lay beyond it was cut off, and the record must say so.
  int FKeptWidth = 0, FKeptHeight = 0;
  void KeepWholeBitmap();
  // Something was drawn since the last step ended.
  bool FStepOpen = false;
  std::string FFileName;       // where Save writes, once saved
  std::string FStepsFileName;  // where the steps were saved last
  std::string FOpenedFileName; // what was opened last
  // Save writes over a picture that was opened in a format that loses
  // detail: it asks first.
  bool FAskBeforeReplacing = false;
  // Since a picture was opened: the size of the picture in the file Save
  // writes to, as opened or saved last.  Save asks before it writes another
  // size (the bitmap follows the window, which may not take the picture's
  // size); 0 for a drawing that did not start from a picture.
  int FFileWidth = 0, FFileHeight = 0;
  // Says on the status bar that the bitmap no longer has the file's size.
  void SayPictureResized();

  void ShowGradient();
  void BindCommands();
  // Gives the bitmap the client area's size; false (and says so on the
  // status bar) when the client area is larger than a picture may be.
  bool SizeBitmapToClient();
  // Draws the kind for the pointer position with the form's parameters,
  // notes it for the record and shows the picture.
  void DrawAndShow(shadix::GradientKind Kind, TPoint At);
  // Notes a drawing of the kind at the pointer position for the record.
  void Drawn(shadix::GradientKind Kind, TPoint At);
  // Ends the step being drawn: the history and the record take it.
  void EndStep();
  // Ends the drag as a release would, before a window opens over the form:
  // the release then goes to that window and never reaches the form.
  void EndDrag();
  // A bitmap that has no size yet gets the client area's, as the next move
  // would give it: what Save and Copy take is the white picture.
  void SizeEmptyBitmap();
  void SavePictureTo(const std::string& Path);
  void SetRadius(float Value);
  void SetStartDeg(float Value);
  void SetFromColor(TColor Value);
  void SetToColor(TColor Value);
  // The form's settings from an opened drawing.
  void TakeSettings(const RenderState& State);
};

extern TForm1* Form1;
