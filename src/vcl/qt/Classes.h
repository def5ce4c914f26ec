// The component model of our class library on Qt: objects, components with
// an owner and a name, string lists, and the event types the forms use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Types.h"

class TObject {
 public:
  virtual ~TObject() = default;
  // Runs just before the destructor when an object is freed with Free, while
  // the most derived object is still whole (the form raises OnDestroy here).
  virtual void BeforeDestruction() {}
  virtual const char* ClassName() const { return "TObject"; }
};

// Frees an object the way the class library does: BeforeDestruction, then
// the destructor.  Null is allowed.
void Free(TObject* object);

enum TComponentStateFlag { csLoading = 1, csDestroying = 2 };

// A component belongs to its owner, which frees it; the owner keeps its
// components in creation order and frees them last first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& value) { FName = value; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
  TComponent* FindComponent(const std::string& name) const;

  unsigned ComponentState() const { return FState; }
  bool Loading() const { return (FState & csLoading) != 0; }
  void SetLoading(bool value);
  // Called on every component once its layout has been read.
  virtual void Loaded() {}

  // Frees every owned component, last created first.
  void DestroyComponents();

 protected:
  // An owned component is about to go away.
  virtual void RemoveNotification(TComponent*) {}
  unsigned FState = 0;

 private:
  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;
};

// An ordered list of strings (the items of a radio group).
class TStrings {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
  void Add(const std::string& item);
  void Clear();
  void Assign(const std::vector<std::string>& items);
  // Called after every change, so the owner can rebuild what shows the list.
  std::function<void()> OnChange;

 private:
  std::vector<std::string> FItems;
};

// Mouse and keyboard state of a mouse event.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

class TShiftState {
 public:
  enum TShift { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
  TShiftState() = default;
  explicit TShiftState(unsigned bits) : FBits(bits) {}
  bool Contains(TShift s) const { return (FBits & s) != 0; }
  TShiftState& operator<<(TShift s) { FBits |= s; return *this; }
  unsigned Bits() const { return FBits; }

 private:
  unsigned FBits = 0;
};

// Event types with the class library's signatures.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
