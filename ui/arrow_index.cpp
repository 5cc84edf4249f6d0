#include "ui/arrow_index.h"

#include <algorithm>

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "kit/grid_cells.h"
#include "ui/draw_connection.h"
#include "ui/item_control.h"

namespace tsq {
namespace {

// How far the arrowhead and the line's pixels may reach beyond the box of the line's two ends:
// the head's wings stand 3 pixels aside of the line, its outline a pixel more. Larger costs
// nothing but an arrow now and then drawn for nothing.
constexpr int kBoxMargin = 8;

TGridCells CellsOf(const TRect& box) {
  return TGridCells::Of(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
}

TRect Join(const TRect& a, const TRect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) return b;
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

bool Cross(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}


}  // namespace

struct TArrowIndex::TEntry {
  TWindowArrows* owner = nullptr;
  int32_t slot = 0;
  const TItem* source = nullptr;  // by address only: never read through
  TRect box;
  bool filed = false;  // false for a link too short for an arrow
  uint64_t seen = 0;   // the query that found it last: an arrow in several cells counts once
};

struct TArrowIndex::TWindowArrows {
  TItemControl* window = nullptr;
  const TControl* key = nullptr;  // the window as the canvas knows it, also while it is destroyed
  int64_t sequence = 0;  // when the window came onto the canvas: the order arrows are drawn in
  // The window's last item, by address only: the arrows into it are found by it when the
  // window leaves, also after the window let its item go.
  const TItem* item = nullptr;
  std::vector<std::unique_ptr<TEntry>> entries;
};

TArrowIndex::TArrowIndex() = default;

TArrowIndex::~TArrowIndex() = default;

TArrowIndex::TWindowArrows& TArrowIndex::ArrowsOf(TItemControl& window) {
  std::unique_ptr<TWindowArrows>& arrows = windows_[&window];
  if (!arrows) {
    arrows = std::make_unique<TWindowArrows>();
    arrows->window = &window;
    arrows->key = &window;
    arrows->sequence = ++lastSequence_;
  }
  return *arrows;
}

void TArrowIndex::MarkChanged(TItemControl& window) {
  TWindowArrows& arrows = ArrowsOf(window);
  if (const TItem* item = window.Item()) arrows.item = item;
  changed_.insert(&window);
}

// The entries are as the last paint read them (a paint refreshes the index first): their boxes
// are where the arrows were drawn.
TRect TArrowIndex::Forget(const TControl& window) {
  const auto found = windows_.find(&window);
  if (found == windows_.end()) return TRect{};
  TRect drawn{};
  for (const std::unique_ptr<TEntry>& entry : found->second->entries)
    if (entry->filed) drawn = Join(drawn, entry->box);
  if (const auto consumers = consumersOf_.find(found->second->item); consumers != consumersOf_.end())
    for (const TControl* consumer : consumers->second)
      if (const auto arrows = windows_.find(consumer); arrows != windows_.end())
        for (const std::unique_ptr<TEntry>& entry : arrows->second->entries)
          if (entry->filed && entry->source == found->second->item) drawn = Join(drawn, entry->box);
  Unfile(*found->second);
  windows_.erase(found);
  changed_.erase(&window);
  return drawn;
}

// A changed window's own arrows are read again, and so are the arrows that lead to its item:
// they end where the item now lies.
void TArrowIndex::Refresh() {
  if (changed_.empty()) return;
  std::unordered_set<const TControl*> stale;
  for (const TControl* changed : changed_) {
    stale.insert(changed);
    const TItem* item = windows_.at(changed)->window->Item();
    if (item == nullptr) continue;
    if (const auto consumers = consumersOf_.find(item); consumers != consumersOf_.end())
      stale.insert(consumers->second.begin(), consumers->second.end());
  }
  changed_.clear();
  for (const TControl* window : stale)
    if (const auto found = windows_.find(window); found != windows_.end()) Refile(*found->second);
}

void TArrowIndex::Refile(TWindowArrows& arrows) {
  Unfile(arrows);
  TItemControl& window = *arrows.window;
  TItem* item = window.Item();
  if (item != nullptr) arrows.item = item;
  auto* consumer = dynamic_cast<IItemConsumer*>(item);
  if (consumer == nullptr) return;
  const TPoint from = window.CanvasPointOf(item->Position());
  const int32_t count = consumer->GetSourceCount();
  for (int32_t slot = 0; slot < count; ++slot) {
    TItem2D* source = consumer->GetSource(slot);
    if (source == nullptr) continue;
    auto entry = std::make_unique<TEntry>();
    entry->owner = &arrows;
    entry->slot = slot;
    entry->source = source;
    // A link too short for an arrow is kept all the same: its source may move away.
    consumersOf_[source].insert(arrows.key);
    if (const auto ends = ConnectionEnds(from, window.CanvasPointOf(source->Position()))) {
      entry->box = Rect(std::min(ends->A.X, ends->B.X) - kBoxMargin, std::min(ends->A.Y, ends->B.Y) - kBoxMargin,
                        std::max(ends->A.X, ends->B.X) + kBoxMargin + 1,
                        std::max(ends->A.Y, ends->B.Y) + kBoxMargin + 1);
      File(*entry);
    }
    arrows.entries.push_back(std::move(entry));
  }
}

void TArrowIndex::Unfile(TWindowArrows& arrows) {
  for (const std::unique_ptr<TEntry>& entry : arrows.entries) {
    Unfile(*entry);
    const auto consumers = consumersOf_.find(entry->source);
    if (consumers == consumersOf_.end()) continue;
    consumers->second.erase(arrows.key);
    if (consumers->second.empty()) consumersOf_.erase(consumers);
  }
  arrows.entries.clear();
}

void TArrowIndex::File(TEntry& entry) {
  entry.filed = true;
  filing_.File(&entry, CellsOf(entry.box));
}

void TArrowIndex::Unfile(TEntry& entry) {
  if (!entry.filed) return;
  entry.filed = false;
  filing_.Unfile(&entry, CellsOf(entry.box));
}

std::vector<TArrowIndex::TArrow> TArrowIndex::Crossing(const TRect& area) {
  Refresh();
  std::vector<TEntry*> found;
  if (area.Width() <= 0 || area.Height() <= 0) return {};
  const uint64_t query = ++queries_;
  auto take = [&](TEntry* entry) {
    if (entry->seen == query) return;
    entry->seen = query;
    if (Cross(entry->box, area)) found.push_back(entry);
  };
  filing_.ForEachIn(CellsOf(area), take);
  std::sort(found.begin(), found.end(), [](const TEntry* a, const TEntry* b) {
    return a->owner->sequence != b->owner->sequence ? a->owner->sequence < b->owner->sequence : a->slot < b->slot;
  });
  std::vector<TArrow> arrows;
  arrows.reserve(found.size());
  for (const TEntry* entry : found) arrows.push_back(TArrow{entry->owner->window, entry->slot});
  return arrows;
}

}  // namespace tsq
