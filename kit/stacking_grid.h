#pragma once
// Where the children of a canvas lie, by cells of the canvas: the children over an area or a
// point are found among the few in its cells instead of among all of them. Each child keeps its
// stacking order (higher is drawn later, over the lower), which the grid sorts by when asked.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kit/grid_cells.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GList GList;

namespace tsq {

struct TGridBox {
  int x = 0, y = 0, width = 0, height = 0;
};

struct TStackedChild {
  GtkWidget* widget = nullptr;
  GList* link = nullptr;  // the child's link in its GtkFixed's list of children
  int64_t order = 0;      // higher is drawn over lower
  TGridBox box{};     // the allocation the grid files the child under
  bool opaque = false;    // paints every pixel of its box, hiding what lies beneath
  unsigned long allocateHandler = 0;
  uint64_t seen = 0;      // the query that found it last, so that a child in several cells counts once
};

class TStackingGrid {
public:
  void Insert(TStackedChild& child);
  void Remove(TStackedChild& child);
  // Files the child under a new box.
  void Move(TStackedChild& child, const TGridBox& box);
  // The children whose boxes overlap the area (or hold the point), topmost first.
  std::vector<TStackedChild*> Overlapping(const TGridBox& area);
  std::vector<TStackedChild*> At(int x, int y);

private:
  void Collect(const TGridCells& range, std::vector<TStackedChild*>& found, uint64_t query);
  static void SortTopmostFirst(std::vector<TStackedChild*>& children);

  TCellFiling<TStackedChild> filing_;
  uint64_t queries_ = 0;
};

}  // namespace tsq
