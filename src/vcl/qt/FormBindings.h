// The registration table a form class gives its layout: published fields,
// filled by control name, and published event handlers, bound by name.
//
//   static const TFormBindings bindings = {
//     {PublishedField("Panel1", &TForm1::Panel1), ...},
//     {PublishedMethod("FormPaint", &TForm1::FormPaint), ...}};
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "vcl/qt/Classes.h"

// A forward declaration is enough, since the table only passes TForm pointers. The casts below
// depend on the template's form class, which must be complete where PublishedField and
// PublishedMethod are instantiated.
class TForm;

// A bound handler, one alternative per event signature.
using TEventHandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TMouseWheelEvent>;

// The name is copied, but ClassName is only a pointer and must outlive the binding; PublishedField
// gives it the class's static string.
struct TFieldBinding {
  std::string Name;
  const char* ClassName;  // the field's class, for messages
  // Stores the control in the form's field; false if it is of another class.
  std::function<bool(TForm* form, TComponent* control)> Assign;
};

// Bind makes a handler for the form passed to it, so the binding itself is tied to no instance.
struct THandlerBinding {
  std::string Name;
  std::function<TEventHandler(TForm* form)> Bind;
};

struct TFormBindings {
  std::vector<TFieldBinding> Fields;
  std::vector<THandlerBinding> Handlers;

  // The match is exact, including case, and the first of two equal names wins. The pointer
  // returned points into Fields and holds only while that vector is unchanged; null means that the
  // name is not published.
  const TFieldBinding* FindField(const std::string& name) const {
    for (const auto& f : Fields)
      if (f.Name == name) return &f;
    return nullptr;
  }
  const THandlerBinding* FindHandler(const std::string& name) const {
    for (const auto& h : Handlers)
      if (h.Name == name) return &h;
    return nullptr;
  }
};

template <class TOwnerForm, class TFieldClass>
TFieldBinding PublishedField(const char* name, TFieldClass* TOwnerForm::*field) {
  return {name, TFieldClass::StaticClassName, [field](TForm* form, TComponent* control) {
            // A null control or one of another class fails the cast, and the form's field keeps
            // its old value.
            auto* typed = dynamic_cast<TFieldClass*>(control);
            if (!typed) return false;
            // This cast is not checked at run time: the form passed in must really be a
            // TOwnerForm.
            static_cast<TOwnerForm*>(form)->*field = typed;
            return true;
          }};
}

// The overloads of PublishedMethod differ in the method's parameters, and these choose the
// alternative stored in TEventHandler. The handler made by Bind keeps a plain pointer to the form,
// so it must not be called after the form is gone.
template <class TOwnerForm>
THandlerBinding PublishedMethod(const char* name, void (TOwnerForm::*method)(TObject*)) {
  return {name, [method](TForm* form) -> TEventHandler {
            auto* self = static_cast<TOwnerForm*>(form);
            return TNotifyEvent([self, method](TObject* Sender) { (self->*method)(Sender); });
          }};
}

template <class TOwnerForm>
THandlerBinding PublishedMethod(const char* name,
                                void (TOwnerForm::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
  return {name, [method](TForm* form) -> TEventHandler {
            auto* self = static_cast<TOwnerForm*>(form);
            return TMouseEvent([self, method](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
              (self->*method)(Sender, Button, Shift, X, Y);
            });
          }};
}

template <class TOwnerForm>
THandlerBinding PublishedMethod(const char* name, void (TOwnerForm::*method)(TObject*, TShiftState, int, int)) {
  return {name, [method](TForm* form) -> TEventHandler {
            auto* self = static_cast<TOwnerForm*>(form);
            return TMouseMoveEvent([self, method](TObject* Sender, TShiftState Shift, int X, int Y) {
              (self->*method)(Sender, Shift, X, Y);
            });
          }};
}

// Handled is passed on by reference, so what the method sets reaches the code that raised the
// event; TForm::WidgetWheel returns it to decide whether Qt still handles the wheel.
template <class TOwnerForm>
THandlerBinding PublishedMethod(const char* name,
                                void (TOwnerForm::*method)(TObject*, TShiftState, int, TPoint, bool&)) {
  return {name, [method](TForm* form) -> TEventHandler {
            auto* self = static_cast<TOwnerForm*>(form);
            return TMouseWheelEvent(
                [self, method](TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled) {
                  (self->*method)(Sender, Shift, WheelDelta, MousePos, Handled);
                });
          }};
}
