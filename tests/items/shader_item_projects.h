#pragma once
// A fixture for tests of shader items in a project: the item classes registered and an item list
// of the test's own, with ways to find, add and wait for its items.
#include <memory>
#include <vector>

#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "tests/items/shader_test_support.h"
#include "tests/support/items/item_idle.h"

namespace tsq {

class ShaderItemProjectTest : public ShaderItemTest {
protected:
  void SetUp() override {
    ShaderItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterItemClasses();
  }
  void TearDown() override {
    list_.reset();
    UnregisterItemClasses();
    ShaderItemTest::TearDown();
  }

  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (auto* item = dynamic_cast<T*>(list_->GetItem(i))) found.push_back(item);
    return found;
  }
  // The first item of class T; nullptr when there is none.
  template <class T>
  T* Find() {
    const std::vector<T*> found = All<T>();
    return found.empty() ? nullptr : found.front();
  }
  template <class T>
  T* Add() {
    return static_cast<T*>(list_->AddItem(ItemClassOf<T>()));
  }
  // Every item idle at the same moment: one that is idle may start again when its source ends.
  bool AllIdle() {
    return PumpUntil([&] { return test::AllIdle(*list_); });
  }

  std::unique_ptr<TItemList> list_ = std::make_unique<TItemList>();
};

}  // namespace tsq
