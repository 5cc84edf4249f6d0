#pragma once
// The root of the toolkit's objects. A component created with an owner is freed by that owner,
// which is how a form frees its controls and timers; without an owner the creator frees it.
#include <cstdint>
#include <string>
#include <vector>

namespace tsq {

class TComponent {
public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // A free value for the program's own use (menu entries keep a table row in it, for example).
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  TComponent* FindComponent(const std::string& name) const;

  // Frees an owned component now (nothing when this component does not own it).
  void FreeComponent(TComponent* component);

  // Runs while the whole object still exists, before an owner frees it: the place for handlers
  // such as a form's OnDestroy that use the subclass's members.
  virtual void BeforeDestruction() {}

private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::intptr_t tag_ = 0;
  std::vector<TComponent*> components_;  // owned
};

}  // namespace tsq
