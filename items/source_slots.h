#pragma once
// The source slots of a consumer (the buffered items and the 3D preview item): the item in each
// slot, the consumer's handlers on those items, the busy sources that keep the consumer waiting,
// what the sources announced meanwhile, and the source-changed handlers.
//
// While a source is busy the consumer is isWaiting; an error of a source makes it isError; a
// source that is destroyed leaves its slot through the consumer's own SetSource. Once no source
// is busy any more, the consumer's ready handler receives everything the sources announced since
// the last hand-over, also what a source that was busy when it entered its slot had announced
// before the consumer listened (a texture still loading its picture).
#include <cstdint>
#include <functional>
#include <vector>

#include "items/busy_sources.h"
#include "items/item_consumer.h"
#include "items/item_properties.h"
#include "items/item_status.h"

namespace tsq {

class TItem;
class TItem2D;

class TSourceSlots {
public:
  // Called on the GUI thread once no source is busy any more.
  using TReadyHandler = std::function<void(TItemProperties announced)>;

  // owner and consumer are the consumer item itself, which outlives its slots; the slot count
  // is the consumer's GetSourceCount.
  TSourceSlots(TItem& owner, IItemConsumer& consumer, TReadyHandler ready);
  TSourceSlots(const TSourceSlots&) = delete;
  TSourceSlots& operator=(const TSourceSlots&) = delete;

  // EOutOfRange(index, 0, GetSourceCount() - 1) outside the slots.
  void CheckIndex(int32_t index) const;
  // Range-checked; nullptr for an empty slot.
  TItem2D* Get(int32_t index) const;
  // Range-checked. Refuses a source that would make the sources circular (the consumer itself,
  // or an item that depends on it). False, and nothing else, when the slot holds item already;
  // otherwise the consumer listens to item instead of the old source, waits when item is busy,
  // and the source-changed handlers hear of the slot.
  bool Set(int32_t index, TItem2D* item);
  // For consumers whose entries come and go: unlinks slot index and moves every later slot down
  // by one, so that the slots stay in step with the entries. Call it while the entry still
  // counts in GetSourceCount. The source-changed handlers hear of every slot that changed.
  void Remove(int32_t index);
  bool DependsOn(const TItem* item) const;
  // The consumer's end: it stops listening to every source.
  void StopListening();

  void AddSourceChangedHandler(TSourceChangedEvent handler) { sourceChangedHandlers_.Add(std::move(handler)); }
  void RemoveSourceChangedHandler(const TSourceChangedEvent& handler) { sourceChangedHandlers_.Remove(handler); }

  // Sources that are still updating or waiting.
  int32_t WaitingCount() const { return busy_.WaitingCount(); }
  // What the sources announced since the last hand-over.
  TItemProperties Announced() const { return announced_; }

private:
  void SourceStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus oldStatus);
  void SourcePropertiesChanged(TItem2D* item, TItemProperties oldSet, TItemProperties newSet,
                               TItemProperties added);
  void HandOverWhenReady();
  // The slots that hold source.
  int32_t SlotsOf(const TItem2D* source) const;
  void ListenTo(TItem2D& source);
  void StopListeningTo(TItem2D& source);

  TItem& owner_;
  IItemConsumer& consumer_;
  TReadyHandler ready_;
  // One element per slot that was ever set; nullptr for an empty slot. GUI thread.
  std::vector<TItem2D*> sources_;
  TBusySources busy_;
  TItemProperties announced_;
  TMethodEventList<TItem*, int32_t> sourceChangedHandlers_;
};

}  // namespace tsq
