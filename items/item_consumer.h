#pragma once
// The source slots of an item that takes other items' results as input.
#include <cstdint>
#include <string>

#include "foundation/method_event.h"

namespace tsq {

class TItem;
class TItem2D;

// A consumer calls it after a slot was set, with itself and the slot index.
using TSourceChangedEvent = TMethodEvent<TItem* /*item*/, int32_t /*index*/>;

class IItemConsumer {
public:
  virtual ~IItemConsumer() = default;
  // True when item feeds this consumer, directly or through other consumers.
  virtual bool DependsOn(const TItem* item) const = 0;
  virtual int32_t GetSourceCount() const = 0;
  virtual std::string GetSourceName(int32_t index) const = 0;
  // nullptr for an empty slot.
  virtual TItem2D* GetSource(int32_t index) = 0;
  virtual void SetSource(int32_t index, TItem2D* item) = 0;
  virtual void AddSourceChangedHandler(TSourceChangedEvent handler) = 0;
  virtual void RemoveSourceChangedHandler(const TSourceChangedEvent& handler) = 0;
};

// The answer of DependsOn for a consumer with these sources: item is one of them, or feeds one
// of them through its own sources.
template <typename Sources>
bool SourcesDependOn(const Sources& sources, const TItem* item) {
  if (!item) return false;
  for (auto* source : sources) {
    if (!source) continue;
    if (source == item) return true;
    if (auto* consumer = dynamic_cast<const IItemConsumer*>(source); consumer && consumer->DependsOn(item))
      return true;
  }
  return false;
}

}  // namespace tsq
