#include "kit/stacking_grid.h"

#include <algorithm>

namespace tsq {
namespace {

// About a node window's size: a window lies in one to four cells, a screenful of canvas in a few
// dozen.
constexpr int kCellSize = 128;
// Wider or taller boxes than this many cells (a child that fills a huge canvas) are few; filing
// them cell by cell would cost more than reading them on every query.
constexpr int kLargestCellSpan = 32;

int CellOf(int coordinate) {
  return coordinate >= 0 ? coordinate / kCellSize : -((-coordinate + kCellSize - 1) / kCellSize);
}

void Erase(std::vector<TStackedChild*>& list, TStackedChild* child) {
  const auto found = std::find(list.begin(), list.end(), child);
  if (found == list.end()) return;
  *found = list.back();
  list.pop_back();
}

}  // namespace

TStackingGrid::TCellRange TStackingGrid::CellsOf(const TGridBox& box) {
  const int width = std::max(box.width, 1), height = std::max(box.height, 1);
  return TCellRange{CellOf(box.x), CellOf(box.y), CellOf(box.x + width - 1), CellOf(box.y + height - 1)};
}

bool TStackingGrid::IsLarge(const TCellRange& range) {
  return range.right - range.left >= kLargestCellSpan || range.bottom - range.top >= kLargestCellSpan;
}

int64_t TStackingGrid::Key(int column, int row) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row));
}

void TStackingGrid::Insert(TStackedChild& child) {
  const TCellRange range = CellsOf(child.box);
  if (IsLarge(range)) {
    large_.push_back(&child);
    return;
  }
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column) cells_[Key(column, row)].push_back(&child);
}

void TStackingGrid::Remove(TStackedChild& child) {
  const TCellRange range = CellsOf(child.box);
  if (IsLarge(range)) {
    Erase(large_, &child);
    return;
  }
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column) {
      const auto cell = cells_.find(Key(column, row));
      if (cell == cells_.end()) continue;
      Erase(cell->second, &child);
      if (cell->second.empty()) cells_.erase(cell);
    }
}

void TStackingGrid::Move(TStackedChild& child, const TGridBox& box) {
  const TCellRange from = CellsOf(child.box), to = CellsOf(box);
  if (from.left == to.left && from.top == to.top && from.right == to.right && from.bottom == to.bottom) {
    child.box = box;
    return;
  }
  Remove(child);
  child.box = box;
  Insert(child);
}

void TStackingGrid::Collect(const TCellRange& range, std::vector<TStackedChild*>& found, uint64_t query) {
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
      if (const auto cell = cells_.find(Key(column, row)); cell != cells_.end())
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
