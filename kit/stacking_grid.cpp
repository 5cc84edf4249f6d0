#include "kit/stacking_grid.h"

#include <algorithm>

namespace tsq {
namespace {

TGridCells CellsOf(const TGridBox& box) { return TGridCells::Of(box.x, box.y, box.width, box.height); }

}  // namespace

void TStackingGrid::Insert(TStackedChild& child) {
  const TGridCells range = CellsOf(child.box);
  if (range.IsLong()) {
    large_.push_back(&child);
    return;
  }
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column) cells_[GridCellKey(column, row)].push_back(&child);
}

void TStackingGrid::Remove(TStackedChild& child) {
  const TGridCells range = CellsOf(child.box);
  if (range.IsLong()) {
    EraseFromCell(large_, &child);
    return;
  }
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column) {
      const auto cell = cells_.find(GridCellKey(column, row));
      if (cell == cells_.end()) continue;
      EraseFromCell(cell->second, &child);
      if (cell->second.empty()) cells_.erase(cell);
    }
}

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
  auto take = [&](TStackedChild* child) {
    if (child->seen == query) return;
    child->seen = query;
    found.push_back(child);
  };
  for (TStackedChild* child : large_) take(child);
  // A query over more cells than are filled reads the filled ones instead.
  const int64_t spanned = int64_t{range.right - range.left + 1} * (range.bottom - range.top + 1);
  if (spanned > static_cast<int64_t>(cells_.size())) {
    for (auto& [key, cell] : cells_)
      for (TStackedChild* child : cell) take(child);
    return;
  }
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column)
      if (const auto cell = cells_.find(GridCellKey(column, row)); cell != cells_.end())
        for (TStackedChild* child : cell->second) take(child);
}

void TStackingGrid::SortTopmostFirst(std::vector<TStackedChild*>& children) {
  std::sort(children.begin(), children.end(), [](TStackedChild* a, TStackedChild* b) { return a->order > b->order; });
}

std::vector<TStackedChild*> TStackingGrid::Overlapping(const TGridBox& area) {
  std::vector<TStackedChild*> found;
  if (area.width <= 0 || area.height <= 0) return found;
  Collect(CellsOf(area), found, ++queries_);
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
