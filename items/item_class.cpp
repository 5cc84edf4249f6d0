/*
 * Keeps pointers to item class descriptors in one process-wide set, compared by class name. The
 * first registration makes the set. Before that, or once FreeItemClassRegistry has run, a search
 * gives nullptr and unregistering does nothing.
 */
#include "items/item_class.h"

#include <memory>

#include "foundation/comparer.h"
#include "foundation/hash_set.h"

namespace tsq {
namespace {

class TItemClassComparer : public IutlComparer<const TItemClass*> {
public:
  int Compare(const TItemClass* const& i1, const TItemClass* const& i2) const override {
    return CompareBytes(i1->ClassName(), i2->ClassName());
  }
};

using TItemClassSet = TutlCustomHashSet<const TItemClass*>;

std::unique_ptr<TItemClassSet>& Registry() {
  static std::unique_ptr<TItemClassSet> registry;
  return registry;
}

}  // namespace

void RegisterItemClass(const TItemClass& itemClass) {
  auto& registry = Registry();
  if (!registry) registry = std::make_unique<TItemClassSet>(std::make_shared<TItemClassComparer>(), false);
  registry->Add(&itemClass);
}

void UnregisterItemClass(const TItemClass& itemClass) {
  if (auto& registry = Registry()) registry->Remove(&itemClass);
}

const TItemClass* FindItemClass(const std::string& name) {
  const auto& registry = Registry();
  if (!registry) return nullptr;
  // A linear scan, because the set's comparer takes two descriptors and the caller has only a
  // name.
  for (int32_t i = 0; i < registry->Count(); ++i) {
    const TItemClass* itemClass = (*registry)[i];
    if (name == itemClass->ClassName()) return itemClass;
  }
  return nullptr;
}

void FreeItemClassRegistry() { Registry().reset(); }

}  // namespace tsq
