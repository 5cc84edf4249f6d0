#pragma once
// Where the arrows of a canvas lie, by cells of the canvas, so that an expose finds the few
// arrows that cross its area instead of walking every window and every link. An arrow is known
// by its consumer's window and the source slot; the index files it under the box of its line
// and arrowhead (a little larger, for safety) and keeps, for each source item, which windows
// take it, so that a source that moves moves their arrows too.
//
// The windows tell the index when something of theirs changed (MarkChanged) and when they leave
// (Forget); the index reads their items again only when it is next asked (Refresh), so that a
// window that moves a hundred times between two paints is read once. It reads items only
// through live windows: a source item is known by its address alone and never read through it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/grid_cells.h"
#include "kit/rect.h"

namespace tsq {

class TControl;
class TItem;
class TItemControl;

class TArrowIndex {
public:
  // One arrow to draw: the consumer's window and the source slot, in the order the canvas has
  // always drawn them (the windows as they were added, each one's slots in order), so that
  // arrows that cross are painted over each other as before.
  struct TArrow {
    TItemControl* window;
    int32_t slot;
  };

  TArrowIndex();
  ~TArrowIndex();
  TArrowIndex(const TArrowIndex&) = delete;
  TArrowIndex& operator=(const TArrowIndex&) = delete;

  // The window's place, item or sources changed, or it has just come onto the canvas.
  void MarkChanged(TItemControl& window);
  // The window leaves the canvas (its item part may already be gone). Returns the box of what
  // its arrows and the arrows into its item covered at the last paint (empty if none), where
  // the canvas must paint again.
  TRect Forget(const TControl& window);
  // The arrows whose boxes cross the area, after reading the changed windows again.
  std::vector<TArrow> Crossing(const TRect& area);

private:
  struct TEntry;
  struct TWindowArrows;

  void Refresh();
  void Refile(TWindowArrows& arrows);
  void Unfile(TWindowArrows& arrows);
  void File(TEntry& entry);
  void Unfile(TEntry& entry);
  TWindowArrows& ArrowsOf(TItemControl& window);

  std::unordered_map<const TControl*, std::unique_ptr<TWindowArrows>> windows_;
  // The windows whose arrows lead to a source item, by the item's address.
  std::unordered_map<const TItem*, std::unordered_set<const TControl*>> consumersOf_;
  std::unordered_set<const TControl*> changed_;
  TCellFiling<TEntry> filing_;
  int64_t lastSequence_ = 0;
  uint64_t queries_ = 0;
};

}  // namespace tsq
