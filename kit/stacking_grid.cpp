/*
 * Files children under the grid cells their boxes touch, and answers an area query by gathering
 * from its cells, dropping those that miss the area and sorting the rest by stacking order.
 */
#include "kit/stacking_grid.h"

#include <algorithm>

namespace tsq {
namespace {

TGridCells CellsOf(const TGridBox& box) { return TGridCells::Of(box.x, box.y, box.width, box.height); }

}  // namespace

void TStackingGrid::Insert(TStackedChild& child) { filing_.File(&child, CellsOf(child.box)); }

// The cells are worked out again from child.box, so the box must not change between filing and
// unfiling except through Move.
void TStackingGrid::Remove(TStackedChild& child) { filing_.Unfile(&child, CellsOf(child.box)); }

void TStackingGrid::Move(TStackedChild& child, const TGridBox& box) {
  const TGridCells from = CellsOf(child.box), to = CellsOf(box);
  if (from.left == to.left && from.top == to.top && from.right == to.right && from.bottom == to.bottom) {
    child.box = box;
    return;
  }
  Remove(child);
  child.box = box;
  Insert(child);
}

void TStackingGrid::Collect(const TGridCells& range, std::vector<TStackedChild*>& found, uint64_t query) {
  filing_.ForEachIn(range, [&](TStackedChild* child) {
    // A child filed in several cells is met once per cell; the query number lets only the first
    // meeting count. Numbers start at 1, so a fresh child's 0 matches none.
    if (child->seen == query) return;
    child->seen = query;
    found.push_back(child);
  });
}

void TStackingGrid::SortTopmostFirst(std::vector<TStackedChild*>& children) {
  std::sort(children.begin(), children.end(), [](TStackedChild* a, TStackedChild* b) { return a->order > b->order; });
}

std::vector<TStackedChild*> TStackingGrid::Overlapping(const TGridBox& area) {
  std::vector<TStackedChild*> found;
  if (area.width <= 0 || area.height <= 0) return found;
  Collect(CellsOf(area), found, ++queries_);
  // Sharing a cell is not yet overlapping. Edges are exclusive: a box at x 0 with width 10 misses
  // an area that starts at x 10.
  std::erase_if(found, [&](TStackedChild* child) {
    const TGridBox& box = child->box;
    return box.x >= area.x + area.width || area.x >= box.x + box.width || box.y >= area.y + area.height ||
           area.y >= box.y + box.height;
  });
  SortTopmostFirst(found);
  return found;
}

std::vector<TStackedChild*> TStackingGrid::At(int x, int y) { return Overlapping(TGridBox{x, y, 1, 1}); }

}  // namespace tsq
