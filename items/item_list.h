#pragma once
// The one list of all items of the open project: it makes items by class, names them, owns
// them, tells its handlers of every new and every deleted item, and saves the project to a
// project file (a tar archive of the items' data members and "config.mcf") and loads it back.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/enum_helper.h"
#include "foundation/method_event.h"
#include "foundation/stream.h"
#include "items/item.h"

namespace tsq {

class TItemClass;

enum TChangeAction { caCreate, caDestroy };
TSQ_ENUM_NAMES(TChangeAction, "caCreate", "caDestroy");

using TItemListChangeEvent = TMethodEvent<TItem* /*item*/, TChangeAction /*action*/>;
// After a load of a project has ended, whether it replaced the project or was refused.
using TItemListLoadEndEvent = TMethodEvent<>;

class TItemList {
public:
  TItemList() = default;
  // Frees the items without telling the handlers; the program clears the list before.
  ~TItemList();
  TItemList(const TItemList&) = delete;
  TItemList& operator=(const TItemList&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
  // Raises EOutOfRange outside 0 .. Count - 1.
  TItem* GetItem(int32_t index) const;
  int32_t IndexOf(const TItem* item) const;

  void AddChangeHandler(TItemListChangeEvent handler);
  void RemoveChangeHandler(const TItemListChangeEvent& handler);
  void AddLoadEndHandler(TItemListLoadEndEvent handler);
  void RemoveLoadEndHandler(const TItemListLoadEndEvent& handler);
  // While LoadFromStream makes the project's items (and deletes the ones it replaces): a handler
  // of the changes can leave what it would do for each item to the end of the load.
  bool Loading() const { return loading_; }

  // Makes an item of that class, captioned "Item " and the number of items ever added.
  TItem* AddItem(const TItemClass& itemClass);
  // Deletes the item when it is in the list.
  void Remove(TItem* item);
  // Tells the handlers while the item still exists, then frees it.
  void Delete(int32_t index);
  // Deletes the most recently added item first.
  void Clear();

  // Writes the project; an existing file is replaced only by a complete new archive.
  void SaveToFile(const std::string& fileName);
  // Replaces the project by the one in stream (a whole tar archive, readable from its start).
  // The new items are made and restored after the current ones, which are deleted (last first)
  // only once the whole file has loaded; when it fails, the new items are deleted instead and
  // the list holds what it held before.
  void LoadFromStream(TStream& stream);
  // Raises EFileDoesntExists when there is no such file.
  void LoadFromFile(const std::string& fileName);

private:
  void DoChange(TItem* item, TChangeAction action);
  // Appends the items of the project in stream, their jobs released; raises when it is broken.
  void ReadProject(TStream& stream);
  // Deletes the items from index first on, last first.
  void DeleteFrom(int32_t first);
  // Tells the load-end handlers; the list is no longer loading for them.
  void EndLoad();
  void WriteProject(IutlFileWriter& writer, TStream& config);

  int32_t counter_ = 0;  // never reset: captions keep counting across clearing and loading
  std::vector<TItemPtr<>> items_;
  TMethodEventList<TItem*, TChangeAction> changeHandlers_;
  TMethodEventList<> loadEndHandlers_;
  bool loading_ = false;
};

// The process-wide list, made on first use.
TItemList& ItemList();
// Program end.
void FreeItemList();

// "Item" followed by the item's address as 16 upper-case hexadecimal digits: the name of its
// section in the project file.
std::string ItemSectionName(const TItem* item);

}  // namespace tsq
