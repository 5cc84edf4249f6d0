#include "kit/input_block.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace tsq {
namespace {

int activeBlocks = 0;
int closeRequestsSeen = 0;

// The invisible widgets that hold the grab of each block in place, innermost last.
std::vector<GtkWidget*>& BlockGrabs() {
  static std::vector<GtkWidget*> grabs;
  return grabs;
}

// Copies of the key events and the close requests that arrived while a block was in place,
// oldest first.
std::vector<GdkEvent*>& HeldEvents() {
  static std::vector<GdkEvent*> events;
  return events;
}

gboolean HoldKey(GtkWidget*, GdkEventKey* event, gpointer) {
  HeldEvents().push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  return TRUE;
}

bool IsCloseRequest(const XEvent& x) {
  if (x.type != ClientMessage || x.xclient.format != 32) return false;
  GdkDisplay* display = gdk_x11_lookup_xdisplay(x.xclient.display);
  if (display == nullptr) return false;
  return x.xclient.message_type == gdk_x11_get_xatom_by_name_for_display(display, "WM_PROTOCOLS") &&
         static_cast<Atom>(x.xclient.data.l[0]) == gdk_x11_get_xatom_by_name_for_display(display, "WM_DELETE_WINDOW");
}

bool CloseHeldFor(GdkWindow* window) {
  return std::any_of(HeldEvents().begin(), HeldEvents().end(),
                     [window](GdkEvent* e) { return e->type == GDK_DELETE && e->any.window == window; });
}

// GTK drops a window's close request (the window manager's WM_DELETE_WINDOW, Alt+F4) while a grab
// of another window is in place, as a block's is: it is taken here before GDK turns it into the
// delete event that GTK would drop, and handed on as one once the block ends, once per window
// however often it was asked. A modal dialog opened during the wait holds the grab itself: its
// own close requests go to it as usual.
GdkFilterReturn HoldCloseRequest(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const XEvent& x = *static_cast<XEvent*>(xevent);
  if (!IsCloseRequest(x)) return GDK_FILTER_CONTINUE;
  if (BlockGrabs().empty() || gtk_grab_get_current() != BlockGrabs().back()) return GDK_FILTER_CONTINUE;
  GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_x11_lookup_xdisplay(x.xclient.display), x.xclient.window);
  if (window == nullptr) return GDK_FILTER_CONTINUE;
  ++closeRequestsSeen;
  if (!CloseHeldFor(window)) {
    GdkEvent* close = gdk_event_new(GDK_DELETE);
    close->any.window = GDK_WINDOW(g_object_ref(window));
    close->any.send_event = TRUE;
    HeldEvents().push_back(close);
  }
  return GDK_FILTER_REMOVE;
}

void PutAndFree(std::vector<GdkEvent*>& events) {
  for (GdkEvent* event : events) {
    gdk_event_put(event);
    gdk_event_free(event);
  }
  events.clear();
}

// The held events go back into GDK's queue, where the main loop hands them to the windows as it
// hands on every event. They came before whatever is queued now, so that goes in behind them: a
// key typed after the block still comes after the ones typed during it.
void ReleaseHeldEvents() {
  if (HeldEvents().empty()) return;
  std::vector<GdkEvent*> later;
  while (GdkEvent* event = gdk_event_get()) later.push_back(event);
  PutAndFree(HeldEvents());
  PutAndFree(later);
}

}  // namespace

// GTK gives the pointer and key events of all the program's windows to the widget that holds the
// grab; an invisible widget takes them, with nothing to do for the pointer's. Expose events are
// not affected.
TInputBlock::TInputBlock() : grab_(gtk_invisible_new()) {
  g_object_ref_sink(grab_);
  g_signal_connect(grab_, "key-press-event", G_CALLBACK(HoldKey), nullptr);
  g_signal_connect(grab_, "key-release-event", G_CALLBACK(HoldKey), nullptr);
  gtk_widget_show(grab_);
  gtk_grab_add(grab_);
  BlockGrabs().push_back(grab_);
  if (activeBlocks++ == 0) gdk_window_add_filter(nullptr, HoldCloseRequest, nullptr);
}

TInputBlock::~TInputBlock() {
  if (--activeBlocks == 0) gdk_window_remove_filter(nullptr, HoldCloseRequest, nullptr);
  BlockGrabs().erase(std::remove(BlockGrabs().begin(), BlockGrabs().end(), grab_), BlockGrabs().end());
  gtk_grab_remove(grab_);
  gtk_widget_destroy(grab_);
  g_object_unref(grab_);
  if (activeBlocks == 0) ReleaseHeldEvents();
}

bool TInputBlock::Active() { return activeBlocks > 0; }

int TInputBlock::CloseRequestsSeen() { return closeRequestsSeen; }

}  // namespace tsq
