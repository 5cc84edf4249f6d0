/*
 * Links a consumer to the items in its slots and turns their status changes into its own. Filling
 * a slot moves the handlers from the old item to the new one; from then on the handlers gather
 * announced properties and keep busy_ current. When no source is waiting any more, the gathered
 * set goes to the ready handler in one call. An item may fill several slots, so busy_ is given
 * slot counts along with the item.
 */
#include "items/source_slots.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "items/item_2d.h"

namespace tsq {

TSourceSlots::TSourceSlots(TItem& owner, IItemConsumer& consumer, TReadyHandler ready)
    : owner_(owner), consumer_(consumer), ready_(std::move(ready)) {}

void TSourceSlots::CheckIndex(int32_t index) const {
  const int32_t count = consumer_.GetSourceCount();
  if (index < 0 || index >= count) throw EOutOfRange(index, 0, count - 1);
}

// sources_ grows only when a slot is filled, so a valid index beyond its end is an empty slot.
TItem2D* TSourceSlots::Get(int32_t index) const {
  CheckIndex(index);
  return static_cast<size_t>(index) < sources_.size() ? sources_[static_cast<size_t>(index)] : nullptr;
}

bool TSourceSlots::Set(int32_t index, TItem2D* item) {
  if (Get(index) == item) return false;
  // A circle of sources would make status changes and recomputation go round for ever.
  if (item == &owner_) throw EInvalidOperation("an item can not be its own source");
  // An item that is no consumer has no sources and cannot close a circle. If A already reads B,
  // setting A on B throws here, before any slot or handler has changed.
  if (auto* consumer = dynamic_cast<IItemConsumer*>(item); consumer && consumer->DependsOn(&owner_))
    throw EInvalidOperation("source depends on the item it is set for");

  if (sources_.size() <= static_cast<size_t>(index)) sources_.resize(static_cast<size_t>(index) + 1, nullptr);
  TItem2D*& slot = sources_[static_cast<size_t>(index)];
  bool droppedBusy = false;
  // The slot still holds old while SlotsOf counts, hence the minus one: an item in slots 0 and 2
  // gives 2 - 1 = 1 slot left.
  if (TItem2D* old = slot) {
    StopListeningTo(*old);
    // The departing source's completion will not reach the consumer any more: it stops counting.
    droppedBusy = busy_.Left(old, SlotsOf(old) - 1);
  }
  slot = item;
  if (item) {
    ListenTo(*item);
    if (busy_.Entered(*item)) {
      owner_.SetStatus(isWaiting);
      // The source announced what its running update changes before the consumer listened:
      // that is handed over when the update ends.
      announced_ = announced_ | item->ChangedProperties();
    }
  }
  sourceChangedHandlers_.CallForwards(&owner_, index);
  // Comes last, so that the ready handler finds the new item in place and the source-changed
  // handlers already called.
  if (droppedBusy) HandOverWhenReady();
  return true;
}

// With sources a, b, c, Remove(1) first empties the slot (a, none, c), then closes the gap (a, c).
// The handlers hear of slot 1 from Set, then of slots 1 and 2, the latter being the one vacated at
// the end.
void TSourceSlots::Remove(int32_t index) {
  Set(index, nullptr);
  // A slot beyond the vector was never filled, and neither was a later one, so nothing moves.
  if (static_cast<size_t>(index) >= sources_.size()) return;
  sources_.erase(sources_.begin() + index);
  for (int32_t slot = index; slot <= static_cast<int32_t>(sources_.size()); ++slot)
    sourceChangedHandlers_.CallForwards(&owner_, slot);
}

bool TSourceSlots::DependsOn(const TItem* item) const {
  return SourcesDependOn(sources_, item);
}

void TSourceSlots::StopListening() {
  for (TItem2D* source : sources_)
    if (source) StopListeningTo(*source);
}

int32_t TSourceSlots::SlotsOf(const TItem2D* source) const {
  return static_cast<int32_t>(std::count(sources_.begin(), sources_.end(), source));
}

void TSourceSlots::HandOverWhenReady() {
  if (busy_.WaitingCount() != 0) return;
  // Taken and cleared before the call, so that whatever is announced during the handler is kept
  // for the next hand-over.
  const TItemProperties announced = announced_;
  announced_ = TItemProperties();
  ready_(announced);
}

void TSourceSlots::ListenTo(TItem2D& source) {
  source.AddStatusChangedHandler(TStatusChangedEvent(this, &TSourceSlots::SourceStatusChanged));
  source.AddPropertiesChangedHandler(TItemPropertiesChangedEvent(this, &TSourceSlots::SourcePropertiesChanged));
}

void TSourceSlots::StopListeningTo(TItem2D& source) {
  source.RemoveStatusChangedHandler(TStatusChangedEvent(this, &TSourceSlots::SourceStatusChanged));
  source.RemovePropertiesChangedHandler(TItemPropertiesChangedEvent(this, &TSourceSlots::SourcePropertiesChanged));
}

void TSourceSlots::SourcePropertiesChanged(TItem2D*, TItemProperties, TItemProperties, TItemProperties added) {
  announced_ = announced_ | added;
}

void TSourceSlots::SourceStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus) {
  const auto it = std::find(sources_.begin(), sources_.end(), sender);
  // Empty slots hold nullptr, so a null sender would match one of them.
  if (it == sources_.end() || sender == nullptr) return;
  TItem2D* source = *it;
  switch (newStatus) {
    case isNormal:
      if (busy_.SourceReady(source)) HandOverWhenReady();
      break;
    case isUpdating:
    case isWaiting:
      busy_.SourceBusy(source, SlotsOf(source));
      owner_.SetStatus(isWaiting);
      break;
    case isError:
      owner_.SetStatus(isError);
      break;
    case isDestroy:
      // The consumer's own SetSource, so that it adopts the empty slot like any other change.
      consumer_.SetSource(static_cast<int32_t>(it - sources_.begin()), nullptr);
      break;
    case isUnknown:
      break;
  }
}

}  // namespace tsq
