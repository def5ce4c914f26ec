/*
 * Turns layout text into live controls on an existing form, in two passes. The first walks the
 * parsed tree from parent to child, making each control through the factory table, storing it in
 * the form's field and applying its properties while it is marked as loading. The second starts
 * only when the tree is complete and the published fields are filled: it ends loading, calls
 * Loaded, aligns and sets the tab order. The first mismatch stops the load with ELayoutError.
 */
#include "vcl/qt/LayoutLoader.h"

#include <functional>
#include <map>

#include "vcl/qt/Buttons.h"
#include "vcl/qt/ColorBox.h"
#include "vcl/qt/ComCtrls.h"
#include "vcl/qt/ExtCtrls.h"
#include "vcl/qt/Forms.h"
#include "vcl/qt/LabeledEdit.h"
#include "vcl/qt/LayoutReader.h"
#include "vcl/qt/StdCtrls.h"

namespace {

using TFactory = std::function<TControl*(TComponent* owner)>;

// A control class needs an entry here before a layout can name it. The table is built at the first
// call, so it does not depend on the start-up order of other files.
const std::map<std::string, TFactory>& Factories() {
  static const std::map<std::string, TFactory> factories = {
      {TPanel::StaticClassName, [](TComponent* o) -> TControl* { return new TPanel(o); }},
      {TSplitter::StaticClassName, [](TComponent* o) -> TControl* { return new TSplitter(o); }},
      {TRadioGroup::StaticClassName, [](TComponent* o) -> TControl* { return new TRadioGroup(o); }},
      {TColorBox::StaticClassName, [](TComponent* o) -> TControl* { return new TColorBox(o); }},
      {TCheckBox::StaticClassName, [](TComponent* o) -> TControl* { return new TCheckBox(o); }},
      {TLabeledEdit::StaticClassName, [](TComponent* o) -> TControl* { return new TLabeledEdit(o); }},
      {TStatusBar::StaticClassName, [](TComponent* o) -> TControl* { return new TStatusBar(o); }},
      {TButton::StaticClassName, [](TComponent* o) -> TControl* { return new TButton(o); }},
  };
  return factories;
}

// Good for one load: the filled fields, created controls and bound handler names pile up and are
// not cleared.
class Loader {
 public:
  Loader(TForm* form, const TFormBindings& bindings)
      : FForm(form), FBindings(bindings), FContext(form, form->ClassName(), bindings) {}

  TLayoutReport Load(const std::string& text) {
    const TLayoutObject root = ReadLayoutText(text);
    // Parsing and this test come before the form is touched, so a syntax error or a layout for
    // another form changes nothing.
    if (root.ClassName != FForm->ClassName())
      Fail(root.Line, "the layout describes " + root.ClassName + ", not " + FForm->ClassName());
    FForm->SetName(root.Name);
    FForm->SetLoading(true);
    Apply(FForm, root);
    for (const TLayoutObject& child : root.Children) Create(child, FForm);

    // Create checks that each control has a field; this is the converse, that each field got a
    // control.
    for (const TFieldBinding& field : FBindings.Fields)
      if (!FFilled.count(field.Name))
        Fail(root.Line, "published field " + field.Name + " of " + FForm->ClassName() +
                            " has no control in the layout");

    // Loading is over: controls take their final state, then get laid out.
    for (TComponent* c : FLoaded) c->SetLoading(false);
    FForm->SetLoading(false);
    // A loop of its own, so that no control's Loaded runs while another is still marked as
    // loading. Parents come before their children, the form last.
    for (TComponent* c : FLoaded) c->Loaded();
    FForm->Loaded();
    // Aligning follows Loaded because Loaded may still change sizes, as the labelled edit does
    // with its label.
    RealignAll(FForm);
    FForm->ApplyTabOrder();
    return TLayoutReport{FContext.BoundHandlers()};
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ELayoutError("Form layout of " + std::string(FForm->ClassName()) + ", line " + std::to_string(line) +
                       ": " + what);
  }

  void Create(const TLayoutObject& obj, TWinControl* parent) {
    const auto factory = Factories().find(obj.ClassName);
    if (factory == Factories().end()) Fail(obj.Line, "unknown class " + obj.ClassName + " of control " + obj.Name);
    if (FForm->FindComponent(obj.Name)) Fail(obj.Line, "a second control named " + obj.Name);
    const TFieldBinding* field = FBindings.FindField(obj.Name);
    if (!field)
      Fail(obj.Line, std::string(FForm->ClassName()) + " has no published field " + obj.Name + " for the " +
                         obj.ClassName);

    // The form owns the control at whatever depth it is nested; the parent set below only says
    // where it is shown.
    TControl* control = factory->second(FForm);
    control->SetName(obj.Name);
    control->SetLoading(true);
    FLoaded.push_back(control);
    if (!field->Assign(FForm, control))
      Fail(obj.Line, "published field " + obj.Name + " of " + FForm->ClassName() + " is a " + field->ClassName +
                         ", not a " + obj.ClassName);
    FFilled.insert(obj.Name);
    control->SetParent(parent);
    Apply(control, obj);

    auto* container = dynamic_cast<TWinControl*>(control);
    for (const TLayoutObject& child : obj.Children) {
      // Tested for each child, so a control that cannot hold others is accepted as long as nothing
      // is nested in it.
      if (!container) Fail(child.Line, obj.Name + " cannot hold controls");
      Create(child, container);
    }
  }

  void Apply(TControl* control, const TLayoutObject& obj) {
    for (const TLayoutProperty& prop : obj.Properties) {
      bool known = false;
      try {
        known = control->SetProperty(prop.Name, prop.Value, FContext);
      } catch (const ELayoutError& e) {
        // The value's own error knows neither line nor property, so both are added here, as in
        // "Edit1.MaxLength: expected a 32-bit integer, found 'x'".
        Fail(prop.Line, obj.Name + "." + prop.Name + ": " + e.Message());
      }
      if (!known) Fail(prop.Line, obj.ClassName + " " + obj.Name + " has no property " + prop.Name);
    }
  }

  // A parent goes before its children, since aligning it may resize them and they align their own
  // contents within that size.
  static void RealignAll(TWinControl* control) {
    control->Realign();
    for (int i = 0; i < control->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i))) RealignAll(child);
  }

  TForm* FForm;
  const TFormBindings& FBindings;
  TLayoutContext FContext;
  std::set<std::string> FFilled;
  std::vector<TComponent*> FLoaded;
};

}  // namespace

TLayoutReport LoadFormLayout(TForm* form, const std::string& text, const TFormBindings& bindings) {
  return Loader(form, bindings).Load(text);
}

#include <QFile>

// Opened without the Text flag, so line ends arrive as stored; the reader skips a carriage return
// as a blank.
std::string ReadLayoutResource(const std::string& name) {
  QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) throw ELayoutError("the program holds no form layout " + name);
  return file.readAll().toStdString();
}
