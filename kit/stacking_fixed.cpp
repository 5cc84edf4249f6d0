#include "kit/stacking_fixed.h"

#include <gtk/gtk.h>

#include <memory>
#include <unordered_map>
#include <utility>

#include "kit/pointer_walk.h"
#include "kit/stacking_grid.h"

namespace tsq {
namespace {

struct TStackingState {
  std::unordered_map<GtkWidget*, std::unique_ptr<TStackedChild>> children;
  TStackingGrid grid;
  GList* tail = nullptr;
  int64_t lastOrder = 0;
  int painted = 0;
  // A child was put, moved, shown, hidden or resized since the children were last placed: GTK
  // asks the fixed for its size again after any of these, and only then must they be placed.
  bool childrenChanged = true;
  int placedCount = 0;
  int walkedCount = -1;
};

}  // namespace
}  // namespace tsq

extern "C" {

struct TsqStackingFixed {
  GtkFixed fixed;
  tsq::TStackingState* state;
};

struct TsqStackingFixedClass {
  GtkFixedClass parentClass;
};

G_DEFINE_TYPE(TsqStackingFixed, tsq_stacking_fixed, GTK_TYPE_FIXED)

}

namespace tsq {
namespace {

TStackingState& StateOf(GtkWidget* fixed) { return *reinterpret_cast<TsqStackingFixed*>(fixed)->state; }

TStackedChild* Find(GtkWidget* fixed, GtkWidget* child) {
  auto& children = StateOf(fixed).children;
  const auto found = children.find(child);
  return found != children.end() ? found->second.get() : nullptr;
}

void Unlink(GtkWidget* fixed, GList* link) {
  TStackingState& state = StateOf(fixed);
  if (state.tail == link) state.tail = link->prev;
  GTK_FIXED(fixed)->children = g_list_remove_link(GTK_FIXED(fixed)->children, link);
}

void LinkOnTop(GtkWidget* fixed, GList* link) {
  TStackingState& state = StateOf(fixed);
  link->prev = state.tail;
  link->next = nullptr;
  if (state.tail != nullptr)
    state.tail->next = link;
  else
    GTK_FIXED(fixed)->children = link;
  state.tail = link;
}

TGridBox BoxOf(const GdkRectangle& rectangle) {
  return TGridBox{rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

void ChildAllocated(GtkWidget* widget, GtkAllocation* allocation, gpointer data) {
  auto* fixed = static_cast<GtkWidget*>(data);
  if (TStackedChild* child = Find(fixed, widget)) StateOf(fixed).grid.Move(*child, BoxOf(*allocation));
}

// What of the exposed region each child shows, topmost first: its allocation less what the
// opaque children above it cover. A child that shows nothing is left out.
std::vector<std::pair<GtkWidget*, GdkRegion*>> ShownParts(GtkWidget* fixed, GdkEventExpose* event) {
  std::vector<std::pair<GtkWidget*, GdkRegion*>> shown;
  GdkRegion* covered = gdk_region_new();
  for (TStackedChild* entry : StateOf(fixed).grid.Overlapping(BoxOf(event->area))) {
    GtkWidget* child = entry->widget;
    if (!gtk_widget_is_drawable(child) || gtk_widget_get_has_window(child) || child->window != event->window) continue;
    const GdkRectangle& box = child->allocation;
    if (gdk_region_rect_in(covered, &box) == GDK_OVERLAP_RECTANGLE_IN) continue;
    GdkRegion* part = gdk_region_rectangle(&box);
    gdk_region_intersect(part, event->region);
    gdk_region_subtract(part, covered);
    if (gdk_region_empty(part)) {
      gdk_region_destroy(part);
      continue;
    }
    shown.emplace_back(child, part);
    if (!entry->opaque) continue;
    gdk_region_union_with_rect(covered, &box);
    // Nothing beneath a child that covers the whole exposed area shows.
    if (gdk_region_rect_in(covered, &event->area) == GDK_OVERLAP_RECTANGLE_IN) break;
  }
  gdk_region_destroy(covered);
  return shown;
}

gboolean StackingExpose(GtkWidget* fixed, GdkEventExpose* event) {
  if (!gtk_widget_is_drawable(fixed)) return FALSE;
  auto shown = ShownParts(fixed, event);
  StateOf(fixed).painted = static_cast<int>(shown.size());
  // Bottom first, as they are stacked.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    GdkEvent* childEvent = gdk_event_new(GDK_EXPOSE);
    childEvent->expose = *event;
    g_object_ref(childEvent->expose.window);
    childEvent->expose.region = it->second;
    gdk_region_get_clipbox(it->second, &childEvent->expose.area);
    gtk_widget_send_expose(it->first, childEvent);
    gdk_event_free(childEvent);  // frees the region too
  }
  return FALSE;
}

// The size the children need, as GtkFixed works it out (a walk of them all), asked for only
// after a child changed.
void StackingSizeRequest(GtkWidget* fixed, GtkRequisition* requisition) {
  StateOf(fixed).childrenChanged = true;
  GTK_WIDGET_CLASS(tsq_stacking_fixed_parent_class)->size_request(fixed, requisition);
}

// With a window of its own the fixed places its children in that window, whatever its own
// allocation: a new size given from outside (the canvas grown or shrunk) moves none of them,
// and only its window follows. GtkFixed would walk every child to find that out.
void StackingSizeAllocate(GtkWidget* fixed, GtkAllocation* allocation) {
  TStackingState& state = StateOf(fixed);
  if (state.childrenChanged || !gtk_widget_get_has_window(fixed)) {
    state.childrenChanged = false;
    state.placedCount = static_cast<int>(state.children.size());
    GTK_WIDGET_CLASS(tsq_stacking_fixed_parent_class)->size_allocate(fixed, allocation);
    return;
  }
  state.placedCount = 0;
  fixed->allocation = *allocation;
  if (gtk_widget_get_realized(fixed))
    gdk_window_move_resize(fixed->window, allocation->x, allocation->y, allocation->width, allocation->height);
}

// Whether the child reaches the far edge of the room the fixed asked for: only then may the
// fixed need less room without it.
bool ReachesFarEdge(GtkWidget* fixed, GtkWidget* widget, const GtkFixedChild& info) {
  GtkRequisition size{};
  gtk_widget_get_child_requisition(widget, &size);
  const int border = 2 * static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(fixed)));
  return info.x + size.width >= fixed->requisition.width - border ||
         info.y + size.height >= fixed->requisition.height - border;
}

void StackingAdd(GtkContainer* container, GtkWidget* child) { StackingFixedPut(GTK_WIDGET(container), child, 0, 0, false); }

void StackingRemove(GtkContainer* container, GtkWidget* widget) {
  GtkWidget* fixed = GTK_WIDGET(container);
  TStackingState& state = StateOf(fixed);
  const auto found = state.children.find(widget);
  if (found == state.children.end()) return;
  std::unique_ptr<TStackedChild> child = std::move(found->second);
  state.children.erase(found);
  g_signal_handler_disconnect(widget, child->allocateHandler);
  state.grid.Remove(*child);
  // A child that lay inside the others' room changes neither the fixed's size nor any other
  // child's place: removing it repaints where it was, and lays nothing out anew.
  const bool wasVisible =
      gtk_widget_get_visible(widget) && ReachesFarEdge(fixed, widget, *static_cast<GtkFixedChild*>(child->link->data));
  gtk_widget_unparent(widget);
  Unlink(fixed, child->link);
  g_free(child->link->data);
  g_list_free_1(child->link);
  if (wasVisible && gtk_widget_get_visible(fixed)) gtk_widget_queue_resize(fixed);
}

// GTK's walk for the widget under the pointer is handed only the children that hold the point,
// in the order GtkFixed hands them (bottom first): the walk takes the first that holds it, and
// would pass over every other one.
void StackingForall(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data) {
  GtkWidget* fixed = GTK_WIDGET(container);
  int x = 0, y = 0;
  if (IsPointerWalk(fixed, callback, data, x, y)) {
    std::vector<GtkWidget*> found = StackingFixedChildrenAt(fixed, x, y);
    StateOf(fixed).walkedCount = static_cast<int>(found.size());
    for (auto it = found.rbegin(); it != found.rend(); ++it) callback(*it, data);
    return;
  }
  GTK_CONTAINER_CLASS(tsq_stacking_fixed_parent_class)->forall(container, internals, callback, data);
}

}  // namespace
}  // namespace tsq

extern "C" {

static void tsq_stacking_fixed_finalize(GObject* object) {
  delete reinterpret_cast<TsqStackingFixed*>(object)->state;
  G_OBJECT_CLASS(tsq_stacking_fixed_parent_class)->finalize(object);
}

static void tsq_stacking_fixed_class_init(TsqStackingFixedClass* type) {
  G_OBJECT_CLASS(type)->finalize = tsq_stacking_fixed_finalize;
  GTK_WIDGET_CLASS(type)->expose_event = tsq::StackingExpose;
  GTK_WIDGET_CLASS(type)->size_request = tsq::StackingSizeRequest;
  GTK_WIDGET_CLASS(type)->size_allocate = tsq::StackingSizeAllocate;
  GTK_CONTAINER_CLASS(type)->add = tsq::StackingAdd;
  GTK_CONTAINER_CLASS(type)->remove = tsq::StackingRemove;
  GTK_CONTAINER_CLASS(type)->forall = tsq::StackingForall;
}

static void tsq_stacking_fixed_init(TsqStackingFixed* fixed) { fixed->state = new tsq::TStackingState(); }

}

namespace tsq {

GtkWidget* NewStackingFixed() {
  LearnPointerWalk(GTK_WIDGET(g_object_new(tsq_stacking_fixed_get_type(), nullptr)));
  return GTK_WIDGET(g_object_new(tsq_stacking_fixed_get_type(), nullptr));
}

bool IsStackingFixed(GtkWidget* widget) {
  return widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, tsq_stacking_fixed_get_type());
}

void StackingFixedPut(GtkWidget* fixed, GtkWidget* widget, int x, int y, bool opaque) {
  TStackingState& state = StateOf(fixed);
  auto* info = g_new(GtkFixedChild, 1);
  info->widget = widget;
  info->x = x;
  info->y = y;
  gtk_widget_set_parent(widget, fixed);
  auto child = std::make_unique<TStackedChild>();
  child->widget = widget;
  child->link = g_list_alloc();
  child->link->data = info;
  LinkOnTop(fixed, child->link);
  child->order = ++state.lastOrder;
  child->box = BoxOf(widget->allocation);
  child->opaque = opaque;
  child->allocateHandler = g_signal_connect(widget, "size-allocate", G_CALLBACK(ChildAllocated), fixed);
  state.grid.Insert(*child);
  state.children.emplace(widget, std::move(child));
}

void StackingFixedMove(GtkWidget* fixed, GtkWidget* widget, int x, int y) {
  TStackedChild* child = Find(fixed, widget);
  if (child == nullptr) return;
  auto* info = static_cast<GtkFixedChild*>(child->link->data);
  if (info->x == x && info->y == y) return;
  info->x = x;
  info->y = y;
  if (gtk_widget_get_visible(widget) && gtk_widget_get_visible(fixed)) gtk_widget_queue_resize(fixed);
}

void StackingFixedRaise(GtkWidget* fixed, GtkWidget* widget) {
  TStackedChild* child = Find(fixed, widget);
  if (child == nullptr) return;
  child->order = ++StateOf(fixed).lastOrder;
  Unlink(fixed, child->link);
  LinkOnTop(fixed, child->link);
  gtk_widget_queue_draw(widget);
}

std::vector<GtkWidget*> StackingFixedChildrenAt(GtkWidget* fixed, int x, int y) {
  std::vector<GtkWidget*> found;
  for (TStackedChild* child : StateOf(fixed).grid.At(x, y)) found.push_back(child->widget);
  return found;
}

int StackingFixedPaintedCount(GtkWidget* fixed) { return StateOf(fixed).painted; }

int StackingFixedPlacedCount(GtkWidget* fixed) { return StateOf(fixed).placedCount; }

int StackingFixedWalkedCount(GtkWidget* fixed) { return StateOf(fixed).walkedCount; }

}  // namespace tsq
