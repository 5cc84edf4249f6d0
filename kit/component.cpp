/*
 * Keeps the ownership tree by which components free one another. The constructor enters a
 * component in its owner's list and the destructor takes it out again. A component may therefore
 * also be deleted directly, but then nothing here calls its BeforeDestruction.
 */
#include "kit/component.h"

#include <algorithm>

#include "foundation/exceptions.h"

namespace tsq {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  // Last created first, so that a component never outlives one it was made after.
  while (!components_.empty()) {
    // Off the list and without an owner before its handler runs: a FreeComponent call for it from
    // there finds nothing, and its destructor does not come back to this list.
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    last->BeforeDestruction();
    delete last;
  }
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EOutOfRange(index, 0, ComponentCount() - 1);
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* component : components_)
    if (component->Name() == name) return component;
  return nullptr;
}

void TComponent::FreeComponent(TComponent* component) {
  if (std::find(components_.begin(), components_.end(), component) == components_.end()) return;
  component->BeforeDestruction();
  delete component;  // its destructor takes it out of this list
}

void TComponent::InsertComponent(TComponent* component) { components_.push_back(component); }

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
}

}  // namespace tsq
