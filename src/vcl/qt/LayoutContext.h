// What a control needs while its layout properties are applied: the form's
// event handlers, looked up by name and checked against the event's
// signature.
#pragma once

#include <set>
#include <string>
#include <variant>

#include "vcl/qt/FormBindings.h"
#include "vcl/qt/LayoutReader.h"

class TLayoutContext {
 public:
  TLayoutContext(TForm* form, const char* formClass, const TFormBindings& bindings)
      : FForm(form), FFormClass(formClass), FBindings(bindings) {}

  // The handler named by value, as an event of type E.  Throws ELayoutError
  // when the form has no such handler or it has another signature.
  template <class E>
  E Event(const TLayoutValue& value) {
    const std::string name = value.AsIdent();
    const THandlerBinding* binding = FBindings.FindHandler(name);
    if (!binding) throw ELayoutError(std::string(FFormClass) + " has no event handler " + name);
    TEventHandler bound = binding->Bind(FForm);
    if (!std::holds_alternative<E>(bound))
      throw ELayoutError("event handler " + name + " does not have this event's parameters");
    FBoundHandlers.insert(name);
    return std::get<E>(std::move(bound));
  }

  const std::set<std::string>& BoundHandlers() const { return FBoundHandlers; }
  TForm* Form() const { return FForm; }

 private:
  TForm* FForm;
  const char* FFormClass;
  const TFormBindings& FBindings;
  std::set<std::string> FBoundHandlers;
};
