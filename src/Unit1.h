// The main window: the control panel, the drawing area and the status bar.
//
// The form owns the off-screen bitmap that the rasterisers draw into and
// holds the parameters of the drawing (radius, start angle, start and end
// colour).  A left-button drag over the client area draws the selected kind
// at the pointer; the wheel and the two edits set the fan parameters; every
// parameter change is echoed on the status bar.
#pragma once

#include "vcl/ColorBox.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/LabeledEdit.h"
#include "vcl/StdCtrls.h"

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

  void ShowGradient();
  void SetRadius(float Value);
  void SetStartDeg(float Value);
  void SetFromColor(TColor Value);
  void SetToColor(TColor Value);
};

extern TForm1* Form1;
