#pragma once
// The entries of a generator that takes any number of sources (the blend generator's layers, the
// normal map merge generator's maps): slot i is entry i, and one further slot, "new Source",
// makes an entry when a source is set on it. The list owns its entries and hooks the owner's two
// handlers on each entry it makes; the owner keeps its base's slots in step (an entry's index is
// its slot) and decides whether the "new Source" slot is offered.
//
// TEntry has Source() and SetSource(), the events OnSourceChanged and OnChange of type
// TEntry::TEvent, and SaveSettings/LoadSettings on its own section.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"

namespace tsq {

class TItem2D;

template <class TEntry>
class TSourceEntryList {
public:
  using TEvent = typename TEntry::TEvent;

  // kind names the entries in the error of an entry that is not in this list; onListChanged
  // runs after an entry was made or freed (the owner's copy for the render thread follows).
  TSourceEntryList(const char* kind, TEvent onSourceChanged, TEvent onChange, std::function<void()> onListChanged)
      : kind_(kind),
        onSourceChanged_(std::move(onSourceChanged)),
        onChange_(std::move(onChange)),
        onListChanged_(std::move(onListChanged)) {}

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // EOutOfRange outside the list.
  TEntry* Get(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
    return entries_[static_cast<size_t>(index)].get();
  }

  // Appends an entry with its defaults and the owner's handlers.
  TEntry& Create() {
    auto entry = std::make_unique<TEntry>();
    entry->OnSourceChanged = onSourceChanged_;
    entry->OnChange = onChange_;
    entries_.push_back(std::move(entry));
    onListChanged_();
    return *entries_.back();
  }

  // Frees the entry; the later ones move down by one.
  void Erase(int32_t index) {
    Get(index);
    entries_.erase(entries_.begin() + index);
    onListChanged_();
  }

  int32_t IndexOf(const TEntry* entry) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].get() == entry) return static_cast<int32_t>(i);
    throw EInvalidOperation(std::string(kind_) + " of another generator");
  }

  // The source of the first entry, in list order, that has one.
  TItem2D* FirstSource() const {
    for (const auto& entry : entries_)
      if (entry->Source()) return entry->Source();
    return nullptr;
  }

  // The slots an entry list can name: its entries and the "new Source" slot after them.
  void CheckSlot(int32_t index) const {
    if (index < 0 || index > Count()) throw EOutOfRange(index, 0, Count());
  }

  std::string SlotName(int32_t index) const {
    CheckSlot(index);
    if (index == Count()) return "new Source";
    return Format("Source %d", index + 1);
  }

  TItem2D* SlotSource(int32_t index) const {
    CheckSlot(index);
    if (index == Count()) return nullptr;
    return entries_[static_cast<size_t>(index)]->Source();
  }

  // The "new Source" slot makes an entry for the source; any other slot's entry takes it.
  void SetSlotSource(int32_t index, TItem2D* item) {
    CheckSlot(index);
    if (index == Count())
      Create().SetSource(item);
    else
      entries_[static_cast<size_t>(index)]->SetSource(item);
  }

  // One sub-section per entry: Items.Item0000, Items.Item0001 and so on.
  void SaveSettings(TutlMCFSection& section) const {
    for (int32_t i = 0; i < Count(); ++i)
      entries_[static_cast<size_t>(i)]->SaveSettings(section.Section(Format("Items.Item%.4d", i)));
  }

  // An entry for each sub-section of "Items", in the section's name order, after those there are.
  void LoadSettings(TutlMCFSection& section) {
    if (!section.SectionExists("Items")) return;
    TutlMCFSection& items = section.Section("Items");
    for (int32_t i = 0; i < items.GetSectionCount(); ++i) Create().LoadSettings(items.GetSectionByIndex(i));
  }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

private:
  const char* kind_;
  TEvent onSourceChanged_;
  TEvent onChange_;
  std::function<void()> onListChanged_;
  std::vector<std::unique_ptr<TEntry>> entries_;
};

}  // namespace tsq
