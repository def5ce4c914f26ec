// The layout resource builds the form; a layout that does not fit the form
// stops start-up with a message naming what is wrong.
#include <QSizeGrip>
#include <set>

#include "window/FormFixture.h"
#include "vcl/qt/LayoutLoader.h"
#include "support/CommaLocale.h"
#include "vcl/qt/LayoutReader.h"

using namespace windowtest;

namespace {

using LayoutFormTest = FormTest;

// Walks the published fields by hand, so a null pointer or a control bound to the wrong field
// fails with the field's name. The handler half compares what the loader reported with what the
// form publishes.
TEST_F(LayoutFormTest, RealResourceFillsEveryFieldAndBindsEveryHandler) {
  const std::vector<std::pair<TControl*, std::string>> fields = {
      {form->Panel1, "Panel1"},           {form->Splitter1, "Splitter1"},   {form->RadioGroup1, "RadioGroup1"},
      {form->ColorBox2, "ColorBox2"},     {form->ColorBox1, "ColorBox1"},   {form->CheckBox1, "CheckBox1"},
      {form->StatusBar1, "StatusBar1"},   {form->LabeledEdit1, "LabeledEdit1"},
      {form->LabeledEdit2, "LabeledEdit2"}};
  for (const auto& [control, name] : fields) {
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->Name(), name);
  }
  // Both sides are sets of names, so their order does not matter. The equality alone would still
  // hold if a handler vanished from the bindings and the layout together; the fixed count of 12
  // catches that, and must change when a handler is added or removed.
  std::set<std::string> handlers;
  for (const auto& h : TForm1::Bindings().Handlers) handlers.insert(h.Name);
  EXPECT_EQ(form->LayoutReport().BoundHandlers, handlers);
  EXPECT_EQ(handlers.size(), 12u);
}

TEST_F(LayoutFormTest, ControlsStandWhereTheLayoutPutsThem) {
  ShowForm();
  EXPECT_EQ(form->Caption(), "Shadix");
  EXPECT_EQ(form->ClientWidth(), 800);
  EXPECT_EQ(form->ClientHeight(), 600);
  // Bounds are relative to the parent, with Right and Bottom exclusive. The status bar is 19 high,
  // so the panel and splitter end at 600 - 19 = 581; the splitter is 142 - 139 = 3 wide.
  struct Place {
    TControl* control;
    TRect bounds;
  };
  // Top to bottom in the panel: kinds, start colour, end colour, check box.
  const Place places[] = {
      {form->Panel1, Rect(0, 0, 139, 581)},         {form->Splitter1, Rect(139, 0, 142, 581)},
      {form->RadioGroup1, Rect(1, 1, 138, 134)},    {form->ColorBox1, Rect(1, 134, 138, 156)},
      {form->ColorBox2, Rect(1, 156, 138, 178)},    {form->CheckBox1, Rect(1, 178, 138, 195)},
      {form->LabeledEdit1, Rect(8, 224, 129, 243)}, {form->LabeledEdit2, Rect(8, 260, 129, 279)},
      {form->StatusBar1, Rect(0, 581, 800, 600)},
  };
  for (const Place& p : places) {
    EXPECT_EQ(p.control->BoundsRect(), p.bounds) << p.control->Name();
    const QRect g = p.control->Handle()->geometry();
    // QRect's right() and bottom() name the last pixel inside, one less than TRect's edges. The
    // panel, 139 wide from 0, has right() 138, so 1 is added before comparing. This checks the
    // real widget as well as the control's own record.
    EXPECT_EQ(Rect(g.left(), g.top(), g.right() + 1, g.bottom() + 1), p.bounds) << p.control->Name();
  }
  // Each label sits just above its edit.
  for (TLabeledEdit* e : {form->LabeledEdit1, form->LabeledEdit2}) {
    EXPECT_EQ(e->EditLabel()->Left(), e->Left());
    // The label's bottom plus a gap of 3 is the edit's top: for the first edit, at 224, the label
    // ends at 221.
    EXPECT_EQ(e->EditLabel()->Top() + e->EditLabel()->Height() + 3, e->Top());
  }
}

// The smallest window keeps the panel's controls whole and a strip of
// drawing area, however it is made smaller: the status bar's size grip
// dragged past the window's corner, code, or the window system.
TEST_F(LayoutFormTest, NothingTakesTheWindowBelowItsMinimum) {
  ShowForm();
  // The panel and splitter and a strip of drawing area beside them; the
  // panel's lowest control, a margin of 8 and the status bar below.
  int lowest = 0;
  // The lowest edge is measured from the controls instead of written down, so the expected minimum
  // follows the layout when a control is added or moved.
  for (int i = 0; i < form->Panel1->ControlCount(); ++i)
    lowest = std::max(lowest, form->Panel1->Controls(i)->BoundsRect().Bottom);
  const QSize minimum(form->Panel1->Width() + form->Splitter1->Width() + TForm::kMinOwnArea,
                      lowest + 8 + form->StatusBar1->Height());
  ASSERT_EQ(form->MinimumClientSize(), minimum);
  const int w = minimum.width(), h = minimum.height();
  const std::string text = "Client Rect: " + std::to_string(w) + " X " + std::to_string(h);
  // The grip is a child widget Qt makes inside the status bar, reachable only by searching for its
  // type. It must be visible, or the drag below would land on something else.
  QSizeGrip* grip = form->StatusBar1->Handle()->findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  ASSERT_TRUE(grip->isVisible());
  // Press takes the form's coordinates, so the grip's centre is mapped from its own.
  const QPoint corner = grip->mapTo(form->Handle(), grip->rect().center());
  Press(corner.x(), corner.y());
  // Both moves ask for a window of a few pixels, far below the minimum. The second checks that
  // dragging on after the limit is reached shrinks nothing further.
  Move(5, 5);
  Move(2, 2);
  Release(2, 2);
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, w, h));
  // The status text may come after the resize, so this runs the event loop and retries until it
  // matches or the time is up. The text must give the limited size, not the one asked for.
  QTRY_COMPARE(QString::fromStdString(Status()), QString::fromStdString(text));
  // Three more ways in, two through the form's setters and one straight to the widget, each asking
  // for less than the minimum. The form's rectangle and the widget's size are then checked apart,
  // as they could disagree.
  form->SetClientWidth(1);
  form->SetClientHeight(0);
  form->Handle()->resize(1, 1);
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, w, h));
  EXPECT_EQ(form->Handle()->size(), minimum);
  // Everything the panel holds is inside it, the panel ends above the
  // status bar, and the drawing area keeps its strip.
  const TRect panel = form->Panel1->BoundsRect();
  for (int i = 0; i < form->Panel1->ControlCount(); ++i) {
    const TRect r = form->Panel1->Controls(i)->BoundsRect();
    // A child's bounds count from the panel's corner, so they are held against the panel's width
    // and height, not against its Right and Bottom in the form.
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= panel.Right - panel.Left && r.Bottom <= panel.Bottom - panel.Top)
        << form->Panel1->Controls(i)->Name();
  }
  EXPECT_LE(panel.Bottom, form->StatusBar1->Top());
  EXPECT_GE(form->ClientWidth() - form->Splitter1->BoundsRect().Right, TForm::kMinOwnArea);
  // A drawing there still works.
  Press(200, 150);
  Release(200, 150);
  TBitmap expected;
  // The expected bitmap takes the shrunken size; a blank of the layout's 800 by 600 would not
  // match the canvas.
  Blank(expected, w, h);
  // The kind is kVer because the layout starts with it and nothing here has chosen another.
  DrawKind(expected, kVer, 200, 150, Params());
  EXPECT_TRUE(CanvasShows(expected));
}

TEST_F(LayoutFormTest, ControlsStartWithTheLayoutsValues) {
  ASSERT_EQ(form->RadioGroup1->Items.Count(), 5);
  // The order matters, since ItemIndex is a position in this list: index 3 below means "Ver". The
  // list and the kinds KindAt gives must stay in step, or a button would draw another button's
  // kind.
  const char* items[] = {"Rect", "Radiation", "Hor", "Ver", "Radiation1"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form->RadioGroup1->Items[i], items[i]);
    // The kind the form draws for this button has the button's name.
    EXPECT_EQ(form->RadioGroup1->Items[i], shadix::KindName(*shadix::KindAt(i)));
  }
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 3);
  EXPECT_TRUE(form->RadioGroup1->Buttons(3)->isChecked());
  EXPECT_EQ(form->RadioGroup1->Caption(), "Shadrix Type");
  EXPECT_EQ(form->ColorBox1->Selected(), clBlack);
  EXPECT_EQ(form->ColorBox2->Selected(), clWhite);
  EXPECT_EQ(form->ColorBox1->ComboBox()->currentText(), "clBlack");
  EXPECT_EQ(form->ColorBox2->ComboBox()->currentText(), "clWhite");
  // The standard, extended and system colours, in the library's order.
  EXPECT_EQ(form->ColorBox1->ItemCount(), int(ColorNames().size()));
  EXPECT_EQ(form->CheckBox1->Caption(), "Not DoubleBuffered");
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_FALSE(form->DoubleBuffered());
  EXPECT_EQ(form->LabeledEdit1->Text(), "50");
  EXPECT_EQ(form->LabeledEdit1->MaxLength(), 3);
  EXPECT_TRUE(form->LabeledEdit1->NumbersOnly());
  EXPECT_EQ(form->LabeledEdit1->EditLabel()->Caption(), "Radiation Radius");
  EXPECT_EQ(form->LabeledEdit2->Text(), "0");
  EXPECT_EQ(form->LabeledEdit2->MaxLength(), 4);
  EXPECT_FALSE(form->LabeledEdit2->NumbersOnly());
  EXPECT_EQ(form->LabeledEdit2->EditLabel()->Caption(), "Radiation1 Deg");
  EXPECT_TRUE(form->LabeledEdit1->Edit()->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(form->StatusBar1->SimplePanel());
  EXPECT_EQ(form->Splitter1->MinSize(), 1);
  EXPECT_FALSE(form->Splitter1->AutoSnap());
}

// A small form of its own for layouts that do not fit.
class TProbeForm : public TForm {
 public:
  // The layout's root object must name this class; the last bad layout below names TForm1 instead
  // and is refused.
  static constexpr const char* StaticClassName = "TProbeForm";
  const char* ClassName() const override { return StaticClassName; }
  // Both start null and are filled by the loader under their published names. A field still null
  // after loading is how a missing control can be told.
  TPanel* Panel1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  // The bodies are empty because only the binding is tested. The two signatures differ on purpose,
  // so that one can be offered to the other's event and refused.
  void FormPaint(TObject*) {}
  void FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  // Reading in the constructor's body comes after the fields' null initialisers, which would
  // otherwise wipe what the loader stored. A refused layout throws from here, so no probe comes to
  // exist and C++ destroys the base already built.
  TProbeForm(TComponent* owner, const std::string& layout) : TForm(owner) { ReadLayout(layout, Bindings()); }
  // Built on the first call and shared by every probe afterwards.
  static const TFormBindings& Bindings() {
    static const TFormBindings b = {
        {PublishedField("Panel1", &TProbeForm::Panel1), PublishedField("CheckBox1", &TProbeForm::CheckBox1)},
        {PublishedMethod("FormPaint", &TProbeForm::FormPaint),
         PublishedMethod("FormMouseDown", &TProbeForm::FormMouseDown)}};
    return b;
  }
};

const char* const kGoodProbe = R"(object Probe: TProbeForm
  Caption = 'It''s a probe' + #33
  OnPaint = FormPaint
  OnMouseDown = FormMouseDown
  object Panel1: TPanel
    Align = alLeft
    Width = 50
    object CheckBox1: TCheckBox
      Caption = 'Box'
      Checked = True
    end
  end
end
)";

// Changes the first occurrence only. If the text is not there, the expectation fails and the
// layout comes back unchanged, as calling replace at npos would throw.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(LayoutLoadingTest, ProbeLayoutLoads) {
  Application->Initialize();
  TProbeForm* probe = new TProbeForm(Application, kGoodProbe);
  // A doubled quote stands for one quote, and #33 is the character with code 33, the exclamation
  // mark.
  EXPECT_EQ(probe->Caption(), "It's a probe!");
  ASSERT_NE(probe->CheckBox1, nullptr);
  EXPECT_TRUE(probe->CheckBox1->Checked());
  EXPECT_EQ(probe->CheckBox1->Parent(), probe->Panel1);
  EXPECT_TRUE(probe->OnPaint && probe->OnMouseDown);
  Free(probe);
}

// One layout with a single fault. The first member only words the failure message; the strings in
// the last are looked for one by one, so the message's wording and order are free.
struct BadLayout {
  const char* what;
  std::string layout;
  std::vector<std::string> named;  // what the message must name
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

TEST_P(BadLayoutTest, IsRejectedWithItsName) {
  Application->Initialize();
  // The count is taken before and after, so a component left in the application by a load that
  // failed half way would show.
  const int before = Application->ComponentCount();
  try {
    TProbeForm probe(nullptr, GetParam().layout);
    // FAIL returns from the test, so an accepted layout ends it here. An exception of another type
    // is not caught below and fails the test too.
    FAIL() << "accepted a layout with " << GetParam().what;
  } catch (const ELayoutError& e) {
    for (const auto& name : GetParam().named) EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Application->ComponentCount(), before);
}

// Each case breaks one thing in the good layout. The handler of another event is published but has
// the wrong signature for OnPaint; the empty field comes from a layout that is valid text but
// never creates CheckBox1.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BadLayoutTest,
    ::testing::Values(
        BadLayout{"an unknown class", Replace(kGoodProbe, "CheckBox1: TCheckBox", "CheckBox1: TFancyBox"),
                  {"TFancyBox", "CheckBox1", "line 8"}},
        BadLayout{"an unknown property", Replace(kGoodProbe, "Checked = True", "Checkered = True"),
                  {"Checkered", "CheckBox1", "line 10"}},
        BadLayout{"an unknown field", Replace(kGoodProbe, "object CheckBox1", "object CheckBox7"),
                  {"CheckBox7", "TProbeForm"}},
        BadLayout{"an unknown handler", Replace(kGoodProbe, "= FormPaint", "= FormRepaint"),
                  {"FormRepaint", "OnPaint"}},
        BadLayout{"a handler of another event", Replace(kGoodProbe, "OnPaint = FormPaint", "OnPaint = FormMouseDown"),
                  {"FormMouseDown", "OnPaint"}},
        BadLayout{"a field of another class", Replace(kGoodProbe, "CheckBox1: TCheckBox", "CheckBox1: TPanel"),
                  {"CheckBox1", "TCheckBox", "TPanel"}},
        BadLayout{"a field left empty",
                  Replace(kGoodProbe, "    object CheckBox1: TCheckBox\n      Caption = 'Box'\n      Checked = True\n    end\n",
                          ""),
                  {"CheckBox1", "no control"}},
        BadLayout{"a bad value", Replace(kGoodProbe, "Align = alLeft", "Align = alSideways"),
                  {"Align", "alSideways"}},
        BadLayout{"a syntax error", Replace(kGoodProbe, "Width = 50", "Width 50"), {"line 7"}},
        BadLayout{"a layout of another form", Replace(kGoodProbe, "TProbeForm", "TForm1"), {"TForm1"}}));

TEST(LayoutReaderTest, ReadsStringsSetsAndLists) {
  const TLayoutObject root = ReadLayoutText(
      "object A: TB\n  S = 'x''y'#65 +\n    'z'\n  N = -$1F\n  E = []\n  F = [fsBold, fsItalic]\n"
      "  L = (\n    'one'\n    'two')\nend\n");
  ASSERT_EQ(root.Properties.size(), 5u);
  // The doubled quote gives one quote, #65 is A, and the plus joins the string on the next line:
  // x'y, A, z.
  EXPECT_EQ(root.Properties[0].Value.AsString(), "x'yAz");
  // The dollar sign marks hexadecimal, and the minus applies to the whole: 1F is 16 + 15 = 31.
  EXPECT_EQ(root.Properties[1].Value.AsInteger(), -31);
  EXPECT_TRUE(root.Properties[2].Value.AsSet().empty());
  EXPECT_EQ(root.Properties[3].Value.AsSet(), (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(root.Properties[4].Value.AsStrings(), (std::vector<std::string>{"one", "two"}));
  // A string must close on its own line, and an object needs its end; both faults raise the
  // loader's error.
  EXPECT_THROW(ReadLayoutText("object A: TB\n  S = 'open\nend\n"), ELayoutError);
  EXPECT_THROW(ReadLayoutText("object A: TB\n"), ELayoutError);
}

// The layout is read after Qt has set the C library's locale from the
// desktop, whose decimal separator may be a comma.
TEST(LayoutReaderTest, FloatsReadTheSameUnderADecimalCommaLocale) {
  testsupport::CommaLocale comma;
  // Without a comma locale in force the test would pass and prove nothing, so it stops here. A C
  // library read of "1.5" under such a locale would end at the point and give 1.
  ASSERT_TRUE(comma.active);
  const TLayoutObject root = ReadLayoutText("object A: TB\n  F = 1.5\n  G = -2.5e3\n  H = 96\nend\n");
  ASSERT_EQ(root.Properties.size(), 3u);
  EXPECT_EQ(root.Properties[0].Value.Kind, TLayoutValue::vkFloat);
  EXPECT_EQ(root.Properties[0].Value.Float, 1.5L);
  EXPECT_EQ(root.Properties[1].Value.Float, -2500.0L);
  // With neither point nor exponent the value reads as an integer.
  EXPECT_EQ(root.Properties[2].Value.AsInteger(), 96);
  // Too large for a long double: an error, not infinity.
  EXPECT_THROW(ReadLayoutText("object A: TB\n  F = 1e99999\nend\n"), ELayoutError);
}

}  // namespace
