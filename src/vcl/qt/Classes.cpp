/*
 * Ties a component's lifetime to its owner: the constructor enters it in the owner's list, and
 * destruction, begun from either side, takes it out once. The string list calls OnChange after its
 * items have changed, so a handler reads the new content.
 */
#include "vcl/qt/Classes.h"

#include <algorithm>

void Free(TObject* object) {
  if (!object) return;
  object->BeforeDestruction();
  delete object;
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  FState |= csDestroying;
  DestroyComponents();
  if (FOwner) {
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      FOwner->RemoveNotification(this);
      list.erase(it);
    }
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : FComponents)
    if (c->FName == name) return c;
  return nullptr;
}

void TComponent::SetLoading(bool value) {
  if (value)
    FState |= csLoading;
  else
    FState &= ~unsigned(csLoading);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Taken off the list before Free, so the destructor of c doesn't find itself there and can't
    // notify or erase a second time.
    FComponents.pop_back();
    RemoveNotification(c);
    Free(c);
  }
}

void TStrings::Add(const std::string& item) {
  FItems.push_back(item);
  if (OnChange) OnChange();
}

void TStrings::Clear() {
  FItems.clear();
  if (OnChange) OnChange();
}

void TStrings::Assign(const std::vector<std::string>& items) {
  FItems = items;
  if (OnChange) OnChange();
}
