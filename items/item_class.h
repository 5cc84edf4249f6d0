#pragma once
// Item classes by name: each concrete item class registers itself when the program starts, and
// the project loader finds the class of a stored item again by its exact class name.
#include <string>

#include "items/item.h"

namespace tsq {

// What a class reference of an item gives: its name and its constructor.
class TItemClass {
public:
  virtual ~TItemClass() = default;
  virtual const char* ClassName() const = 0;
  virtual TItemPtr<> Create() const = 0;
};

// The class of item type T, for T with a ClassName that needs no object.
template <class T>
class TItemClassOf : public TItemClass {
public:
  const char* ClassName() const override { return T::kClassName; }
  TItemPtr<> Create() const override { return CreateItem<T>(); }
};

template <class T>
const TItemClass& ItemClassOf() {
  static const TItemClassOf<T> itemClass;
  return itemClass;
}

// A class whose name is present already is not added again.
void RegisterItemClass(const TItemClass& itemClass);
// Nothing when the class is not registered.
void UnregisterItemClass(const TItemClass& itemClass);
// The registered class of exactly that name (letter case counts); nullptr when there is none.
const TItemClass* FindItemClass(const std::string& name);
// Program end: frees the registry.
void FreeItemClassRegistry();

}  // namespace tsq
