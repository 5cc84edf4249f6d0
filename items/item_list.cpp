/*
 * Owns the open project's items in the order they were added and announces additions and deletions
 * to the change handlers. AddItem announces once the item is in the list. Delete takes the item
 * out before it announces, so a handler gets a usable pointer but IndexOf no longer finds it.
 */
#include "items/item_list.h"

#include <algorithm>
#include <memory>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "items/item_class.h"

namespace tsq {

// Frees from last to first, an order the vector's own destructor does not promise.
TItemList::~TItemList() {
  while (!items_.empty()) items_.pop_back();
}

TItem* TItemList::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw EOutOfRange(index, 0, GetCount() - 1);
  return items_[static_cast<size_t>(index)].get();
}

int32_t TItemList::IndexOf(const TItem* item) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

void TItemList::AddChangeHandler(TItemListChangeEvent handler) { changeHandlers_.Add(std::move(handler)); }

void TItemList::RemoveChangeHandler(const TItemListChangeEvent& handler) { changeHandlers_.Remove(handler); }

void TItemList::AddLoadEndHandler(TItemListLoadEndEvent handler) { loadEndHandlers_.Add(std::move(handler)); }

void TItemList::RemoveLoadEndHandler(const TItemListLoadEndEvent& handler) { loadEndHandlers_.Remove(handler); }

void TItemList::DoChange(TItem* item, TChangeAction action) { changeHandlers_.CallForwards(item, action); }

TItem* TItemList::AddItem(const TItemClass& itemClass) {
  TItemPtr<> item = itemClass.Create();
  // Counts additions, not present items: after three additions and one deletion the next caption
  // is "Item 4".
  ++counter_;
  item->SetCaption("Item " + std::to_string(counter_));
  TItem* added = item.get();
  items_.push_back(std::move(item));
  DoChange(added, caCreate);
  return added;
}

void TItemList::Remove(TItem* item) {
  const int32_t index = IndexOf(item);
  if (index >= 0) Delete(index);
}

void TItemList::Delete(int32_t index) {
  if (index < 0 || index >= GetCount()) throw EOutOfRange(index, 0, GetCount() - 1);
  TItemPtr<> item = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // The handlers hear of it while the item is whole; it goes however they end.
  DoChange(item.get(), caDestroy);
}

// The count is read again on each pass, so a handler that deletes further items does not upset the
// loop.
void TItemList::Clear() {
  while (GetCount() > 0) Delete(GetCount() - 1);
}

// Unique only among items alive together, which is enough within one save; loading matches the
// names as plain text.
std::string ItemSectionName(const TItem* item) {
  return Format("Item%.16X", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(item)));
}

namespace {

std::unique_ptr<TItemList>& Instance() {
  static std::unique_ptr<TItemList> instance;
  return instance;
}

}  // namespace

TItemList& ItemList() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TItemList>();
  return *instance;
}

void FreeItemList() { Instance().reset(); }

}  // namespace tsq
