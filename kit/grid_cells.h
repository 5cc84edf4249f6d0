#pragma once
// The cells of a canvas by which its windows and its arrows are filed, so that what lies over an
// area is found among the few filed in its cells instead of among all. A cell is about a node
// window's size: a window lies in one to four cells, a screenful of canvas in a few dozen.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tsq {

inline constexpr int kGridCellSize = 128;

// The cell a canvas coordinate lies in; negative coordinates lie in negative cells.
inline int GridCellOf(int coordinate) {
  return coordinate >= 0 ? coordinate / kGridCellSize : -((-coordinate + kGridCellSize - 1) / kGridCellSize);
}

// One key per cell, for a map of the cells that hold anything.
inline int64_t GridCellKey(int column, int row) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row));
}

// The cells a box lies in, inclusive; an empty box lies in the cell of its origin.
struct TGridCells {
  // Boxes spanning more cells than this either way (a child filling a huge canvas, an arrow
  // across it) are few: filing them cell by cell would cost more than reading them on every query.
  static constexpr int kLongestSpan = 32;

  int left, top, right, bottom;

  static TGridCells Of(int x, int y, int width, int height) {
    return TGridCells{GridCellOf(x), GridCellOf(y), GridCellOf(x + std::max(width, 1) - 1),
                      GridCellOf(y + std::max(height, 1) - 1)};
  }
  bool IsLong() const { return right - left >= kLongestSpan || bottom - top >= kLongestSpan; }
  int64_t Count() const { return int64_t{right - left + 1} * (bottom - top + 1); }
};

// Takes value out of a cell's list (or the list of long boxes), whose order does not matter.
template <class T>
void EraseFromCell(std::vector<T*>& list, T* value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found == list.end()) return;
  *found = list.back();
  list.pop_back();
}

// What lies in each cell that holds anything, by GridCellKey, beside the list of long boxes.
template <class T>
struct TCellFiling {
  std::unordered_map<int64_t, std::vector<T*>> cells;
  std::vector<T*> longOnes;

  void File(T* value, const TGridCells& range) {
    if (range.IsLong()) {
      longOnes.push_back(value);
      return;
    }
    for (int row = range.top; row <= range.bottom; ++row)
      for (int column = range.left; column <= range.right; ++column) cells[GridCellKey(column, row)].push_back(value);
  }

  void Unfile(T* value, const TGridCells& range) {
    if (range.IsLong()) {
      EraseFromCell(longOnes, value);
      return;
    }
    for (int row = range.top; row <= range.bottom; ++row)
      for (int column = range.left; column <= range.right; ++column) {
        const auto cell = cells.find(GridCellKey(column, row));
        if (cell == cells.end()) continue;
        EraseFromCell(cell->second, value);
        if (cell->second.empty()) cells.erase(cell);
      }
  }

  // Calls visit for everything filed in the range's cells and every long box; what lies in
  // several of those cells is visited once for each.
  template <class Visit>
  void ForEachIn(const TGridCells& range, Visit visit) const {
    for (T* value : longOnes) visit(value);
    // A query over more cells than are filled reads the filled ones instead.
    if (range.Count() > static_cast<int64_t>(cells.size())) {
      for (const auto& [key, cell] : cells)
        for (T* value : cell) visit(value);
      return;
    }
    for (int row = range.top; row <= range.bottom; ++row)
      for (int column = range.left; column <= range.right; ++column)
        if (const auto cell = cells.find(GridCellKey(column, row)); cell != cells.end())
          for (T* value : cell->second) visit(value);
  }
};

}  // namespace tsq
