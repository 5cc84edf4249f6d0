#pragma once
// The base of every item of a project: a caption, the position of its node window, a status
// with its handlers, and the operations through which a project file saves and restores it.
//
// An item is freed through TItemDeleter: the steps of its end that need the whole object (telling
// the handlers, keeping its render jobs from starting) run in BeforeDestruction, before any
// destructor has taken a part of it away; Free then frees it, at once or, for an item with GL
// objects on the render thread, once they are released there.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/interface_no_ref_count.h"
#include "foundation/method_event.h"
#include "foundation/named_file.h"
#include "items/item_status.h"

namespace tsq {

class TCanvas;
class TItem;
class TItemClass;
class TutlMCFSection;

struct TItemPosition {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TItemPosition&) const = default;
};

using TStatusChangedEvent = TMethodEvent<TItem* /*sender*/, TItemStatus /*newStatus*/, TItemStatus /*oldStatus*/>;

class TItem : public TutlInterfaceNoRefCount {
public:
  TItem();
  ~TItem() override;
  TItem(const TItem&) = delete;
  TItem& operator=(const TItem&) = delete;

  // The class name as registered and stored in project files.
  virtual const char* ClassName() const { return "TItem"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { caption_ = value; }
  const TItemPosition& Position() const { return position_; }
  void SetPosition(const TItemPosition& value) { position_ = value; }
  // Where the node window lies among the others: one with a larger value lies above. The node
  // window sets it whenever it comes to the top, and the windows of a loaded project are made in
  // this order, so that they lie as they did when it was saved.
  int64_t Stacking() const { return stacking_; }
  void SetStacking(int64_t value) { stacking_ = value; }
  TItemStatus Status() const { return status_; }

  // Nothing when unchanged; else stores the status, then calls the handlers from the most
  // recently added to the first with the status read at each call and the previous one.
  void SetStatus(TItemStatus value);
  void AddStatusChangedHandler(TStatusChangedEvent handler);
  void RemoveStatusChangedHandler(const TStatusChangedEvent& handler);

  // Short text for node windows and source pickers.
  virtual std::string GetDescription() const;
  // Paints into the 100 pixel wide preview area of a node window.
  virtual void DrawPreview(TCanvas& canvas);
  // What an item without a preview shows: "No preview" over "available".
  static void DrawNoPreview(TCanvas& canvas);
  virtual void SaveSettings(TutlMCFSection& section);
  virtual void LoadSettings(TutlMCFSection& section);
  // Data members of the project archive; their names begin with name, the item's section name.
  virtual void SaveData(IutlFileWriter& writer, const std::string& name);
  virtual void LoadData(IutlFileReader& reader, const std::string& name);

  // Runs once the most derived constructor is done (items are made by their class's Create).
  virtual void AfterConstruction() {}
  // The first step of freeing: status isDestroy while the item is whole. Overrides do their own
  // steps around the inherited one.
  virtual void BeforeDestruction();
  // The last step, after BeforeDestruction: frees the item, here at once. An item whose GL
  // objects live on the render thread frees itself once they are released there.
  virtual void Free();

private:
  std::string caption_;
  TItemPosition position_;
  int64_t stacking_ = 0;
  TItemStatus status_ = isUnknown;
  TMethodEventList<TItem*, TItemStatus, TItemStatus> statusHandlers_;
};

struct TItemDeleter {
  void operator()(TItem* item) const;
};

template <class T = TItem>
using TItemPtr = std::unique_ptr<T, TItemDeleter>;

// Makes an item of class T the way every item is made: constructed, then AfterConstruction.
template <class T, class... Args>
TItemPtr<T> CreateItem(Args&&... args) {
  TItemPtr<T> item(new T(std::forward<Args>(args)...));
  item->AfterConstruction();
  return item;
}

// The cascade of node-window positions for new items, shared by the whole process.
TItemPosition NextCascadePosition();

}  // namespace tsq
