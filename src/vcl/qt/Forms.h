// Forms and the application object of our class library on Qt.
//
// A TForm is a top-level window whose client area is the widget itself:
// ClientRect starts at (0, 0) and the mouse events carry client coordinates.
// Its Canvas is an image the size of the window; each paint event
// first clears the area being painted to the form's colour, runs OnPaint,
// then shows the image.
//
// On a high-resolution screen Qt scales the window by the device pixel
// ratio: the layout's sizes (the controls, the fonts, the form's 800 by 600
// of the layout) are logical pixels and come out that many times larger.
// What the form draws is counted in device pixels, the screen's own: the
// client rectangle, ClientWidth and ClientHeight, the pointer positions of
// the mouse and wheel events and the canvas.  So a drawing is made at the
// screen's full resolution and shown one to one, and its anchor is the
// device pixel under the pointer.  At a ratio of 1 both units agree.  The
// controls' Left, Top, Width and Height stay in logical pixels, as Qt
// places them.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "vcl/qt/Canvas.h"
#include "vcl/qt/Controls.h"
#include "vcl/qt/FormBindings.h"
#include "vcl/qt/LayoutLoader.h"

class QWheelEvent;
class QMouseEvent;
class TFormWidget;

class TForm : public TWinControl {
 public:
  static constexpr const char* StaticClassName = "TForm";
  const char* ClassName() const override { return StaticClassName; }
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  // Raises OnDestroy before anything of the form is taken down.
  void BeforeDestruction() override;

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& value);

  // The client area in device pixels.
  TRect ClientRect() const { return TRect(0, 0, FClientWidth, FClientHeight); }
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  // Sizes in device pixels, which the client area then has exactly: the
  // window takes the smallest logical size that holds them, and where that
  // is a device pixel or two more (at some fractional ratios), the client
  // area leaves them out until the window's size or ratio changes.  The
  // window's minimum size still holds.
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  // Device pixels per logical pixel of the screen the form is on.
  double DevicePixelRatio() const;

  // The smallest client area, in logical pixels: the controls on the
  // form's sides keep their designed size and show all they hold, and the
  // form keeps a strip of its own area of at least kMinOwnArea beside and
  // below them.  Set from the layout; neither the user nor code can make
  // the window smaller.
  static constexpr int kMinOwnArea = 100;
  QSize MinimumClientSize() const { return FMinimumSize; }

  TCanvas* Canvas() { return &FCanvas; }
  // Invalidates the whole client area and repaints it before returning, so
  // OnPaint has run when Refresh returns (if the form is on screen).  The
  // window is sent only what it does not show already.
  void Refresh();
  // Asks for a repaint later.
  void Invalidate();

  void Show();
  void Close();

  // With OldCreateOrder false OnDestroy runs before the controls go.
  bool OldCreateOrder = false;

  TNotifyEvent OnPaint;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  bool SetProperty(const std::string& name, const TLayoutValue& value, TLayoutContext& context) override;
  // What reading the layout bound.
  const TLayoutReport& LayoutReport() const { return FLayoutReport; }

 protected:
  // Creates the controls of a layout text, fills the published fields and
  // binds the handlers of bindings.  Throws ELayoutError naming what does not
  // fit.  Called first thing by a form class's constructor.
  void ReadLayout(const std::string& text, const TFormBindings& bindings);
  void ApplyBounds() override;
  void PaintBackground(const QColor& colour) override;

 private:
  friend class TFormWidget;
  TFormWidget* Widget() const;
  void WidgetResized(int width, int height);
  // The screen changed, and with it perhaps the device pixel ratio.
  void WidgetScreenChanged();
  // Follows the logical size and the ratio with the device size and the
  // canvas; true if the device size changed.
  bool UpdateClientSize();
  // UpdateClientSize, and a repaint and OnResize if the device size changed.
  void FollowClientSize();
  // A client side set in device pixels, held while the window keeps the
  // logical size chosen for it at that ratio; logical < 0: none.
  struct TAskedSide {
    int logical = -1;
    int device = 0;
    double ratio = 0;
  };
  // The device pixels of a client side: as asked, or the window's own.
  static int ClientSide(TAskedSide& asked, int logical, double ratio);
  void WidgetPaint(const QRect& logicalArea, bool presentOnly);
  // position: the pointer in logical pixels, as exact as Qt had it.
  void WidgetMouse(QMouseEvent* event, const QPointF& position);
  bool WidgetWheel(QWheelEvent* event);
  void PresentCanvas(const QRect& area);
  // A paint left the canvas over painted (device pixels) in the window's
  // back buffer; the controls hide logicalHidden.
  void CanvasShown(const QRegion& painted, const QRegion& logicalHidden);
  // The device pixels wholly inside a logical region.
  QRegion HiddenDevicePixels(const QRegion& logicalHidden) const;

  void UpdateMinimumSize();

  std::string FCaption;
  QSize FMinimumSize{1, 1};
  int FClientWidth = 0, FClientHeight = 0;
  TAskedSide FAskedWidth, FAskedHeight;
  TCanvas FCanvas;
  TLayoutReport FLayoutReport;
};

class TApplication : public TComponent {
 public:
  static constexpr const char* StaticClassName = "TApplication";
  const char* ClassName() const override { return StaticClassName; }
  TApplication();
  ~TApplication() override;

  // Starts Qt (unless a QApplication already runs), sets the program's
  // identity on the desktop (ApplicationIdentity.h) and takes the desktop's
  // colours and decimal separator.  Given the program's arguments, Qt takes
  // its own options from them (they must outlive the application);
  // without, Qt gets only the program's name.
  void Initialize();
  void Initialize(int& argc, char** argv);
  // Every window has its own task-bar entry on Linux desktops already.
  bool MainFormOnTaskBar = false;

  // Constructs a form owned by the application and stores it in Reference;
  // the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    T* form = new T(this);
    Reference = form;
    if (!FMainForm) FMainForm = form;
  }
  // Shows the main form and runs the message loop until it is closed.
  void Run();
  TForm* MainForm() const { return FMainForm; }
  std::string Title() const;

  // How the program words an error for its box and the error stream; by
  // default, the error's own text.
  std::function<std::string(const std::exception&)> OnErrorMessage;
  std::string ErrorMessage(const std::exception& E) const;
  // The standard error box: a modal message box with the message.
  void ShowException(const std::exception& E);
  // Shows the exception being handled (call inside a catch block).
  void HandleException(TObject* Sender);

 protected:
  void RemoveNotification(TComponent* component) override;

 private:
  friend void DoneApplication();
  TForm* FMainForm = nullptr;
  std::unique_ptr<QApplication> FQtApplication;
  bool FShowingException = false;
};

extern TApplication* Application;

// Frees the application's forms and stops Qt, as the program ends.
void DoneApplication();

// The entry point's protected block: runs body; an exception that escapes
// it is shown with ShowException and gives exit code 1, else 0.
int RunProtected(const std::function<void()>& body);
