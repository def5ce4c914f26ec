// Builds a form from its layout text: creates each control by class name,
// applies its properties, stores it in the form's published field of the
// same name and binds its events to the form's handlers by name.
#pragma once

#include <set>
#include <string>

#include "vcl/qt/FormBindings.h"

class TForm;

// The handler names a loaded layout bound, for checking a form's table.
struct TLayoutReport {
  std::set<std::string> BoundHandlers;
};

// Throws ELayoutError, with the line and the name of the offending class,
// property, field or handler, when the layout does not fit the form: an
// unknown class, property, field or handler, a field of another class, a
// field the layout leaves empty, or a duplicate name.
TLayoutReport LoadFormLayout(TForm* form, const std::string& text, const TFormBindings& bindings);

// The text of a layout embedded in the program (a Qt resource under
// :/layouts/).  Throws ELayoutError when it is missing.
std::string ReadLayoutResource(const std::string& name);
