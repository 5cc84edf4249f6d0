#include "kit/pointer_walk.h"

#include <gtk/gtk.h>

namespace tsq {
namespace {

// What GTK 2's walk hands each child with: the child found so far, the container walked, and
// the point relative to that container's allocation.
struct TWalkLocation {
  GtkWidget* child;
  GtkWidget* container;
  gint x;
  gint y;
};

constexpr gint kProbeX = 3, kProbeY = 5;

GtkWidget* learningProbe = nullptr;
GtkCallback pointerWalk = nullptr;
bool learnt = false;

// An enter of the probe's window at a known point: GTK then walks the probe for its tooltip,
// and the probe's forall sees the walk's callback with that point.
void SendProbeEnter(GtkWidget* probe) {
  GdkEvent* event = gdk_event_new(GDK_ENTER_NOTIFY);
  event->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(probe)));
  event->crossing.send_event = TRUE;
  event->crossing.time = GDK_CURRENT_TIME;
  event->crossing.x = kProbeX;
  event->crossing.y = kProbeY;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_ANCESTOR;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

}  // namespace

void LearnPointerWalk(GtkWidget* probe) {
  if (learnt) return;
  learnt = true;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  // A window group of its own: a grab elsewhere gets none of the probe's event.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(window));
  g_object_unref(group);
  gtk_fixed_set_has_window(GTK_FIXED(probe), TRUE);
  gtk_container_add(GTK_CONTAINER(window), probe);
  GtkAllocation place{0, 0, 20, 20};
  gtk_widget_size_allocate(probe, &place);
  gtk_widget_realize(probe);
  learningProbe = probe;
  SendProbeEnter(probe);
  learningProbe = nullptr;
  gtk_widget_destroy(window);
}

bool PointerWalkLearnt() { return pointerWalk != nullptr; }

bool IsPointerWalk(GtkWidget* container, GtkCallback callback, gpointer data, int& x, int& y) {
  if (data == nullptr) return false;
  const auto* location = static_cast<const TWalkLocation*>(data);
  if (container == learningProbe && pointerWalk == nullptr) {
    if (location->child == nullptr && location->container == container && location->x == kProbeX &&
        location->y == kProbeY)
      pointerWalk = callback;
    return false;
  }
  if (callback != pointerWalk || pointerWalk == nullptr) return false;
  if (location->container != container || location->child != nullptr) return false;
  // Relative to the allocation, as GTK has it, back to the window's coordinates.
  x = location->x + container->allocation.x;
  y = location->y + container->allocation.y;
  if (gtk_widget_get_has_window(container) && gtk_widget_get_parent(container) != nullptr) {
    gint windowX = 0, windowY = 0;
    gdk_window_get_position(gtk_widget_get_window(container), &windowX, &windowY);
    x -= windowX;
    y -= windowY;
  }
  return true;
}

}  // namespace tsq
