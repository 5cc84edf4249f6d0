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

// The top-level widget of the window a close request is meant for; nullptr when it is gone.
GtkWidget* ToplevelOf(GdkWindow* window) {
  if (window == nullptr || gdk_window_is_destroyed(window)) return nullptr;
  gpointer widget = nullptr;
  gdk_window_get_user_data(window, &widget);
  return widget != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(widget)) : nullptr;
}

// GTK drops a close request for a window while a grab of another window is in place (a modal
// dialog's, or a block's): the window cannot take it now.
bool ShadowedByGrab(GtkWidget* toplevel) {
  GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(toplevel)));
  return grab != nullptr && gtk_widget_get_toplevel(grab) != toplevel;
}

// Close requests of ended blocks that are to be handed on in the next quiet turn of the main loop.
std::vector<GdkEvent*>& ClosesToHandOn() {
  static std::vector<GdkEvent*> closes;
  return closes;
}
guint handOnSource = 0;

void HandOnClosesLater();

void FreeEvent(gpointer event, GClosure*) { gdk_event_free(static_cast<GdkEvent*>(event)); }

// The grab that shadowed the window has gone: the close it waited for is handed on next. The
// connection owns the request, so that one for a window destroyed meanwhile goes with it.
void HandOnWhenUnshadowed(GtkWidget* toplevel, gboolean wasShadowed, gpointer close) {
  if (!wasShadowed) return;
  ClosesToHandOn().push_back(gdk_event_copy(static_cast<GdkEvent*>(close)));
  g_signal_handlers_disconnect_by_func(toplevel, reinterpret_cast<gpointer>(HandOnWhenUnshadowed), close);
  HandOnClosesLater();
}

bool CloseWaitsFor(GtkWidget* toplevel, GdkWindow* window) {
  return g_signal_handler_find(toplevel, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                               reinterpret_cast<gpointer>(HandOnWhenUnshadowed), nullptr) != 0 ||
         std::any_of(ClosesToHandOn().begin(), ClosesToHandOn().end(),
                     [window](GdkEvent* e) { return e->any.window == window; });
}

// A close request that the window cannot take now is not lost: the command that blocked often
// ends with a modal dialog of its own (the error of a save that failed), and the request waits
// until that is answered and acts then.
gboolean HandOnCloses(gpointer) {
  handOnSource = 0;
  std::vector<GdkEvent*> closes;
  closes.swap(ClosesToHandOn());
  for (GdkEvent* close : closes) {
    GtkWidget* toplevel = ToplevelOf(close->any.window);
    if (toplevel != nullptr && ShadowedByGrab(toplevel)) {
      g_signal_connect_data(toplevel, "grab-notify", G_CALLBACK(HandOnWhenUnshadowed), close, FreeEvent,
                            static_cast<GConnectFlags>(0));
      continue;
    }
    if (toplevel != nullptr) gtk_main_do_event(close);
    gdk_event_free(close);
  }
  return G_SOURCE_REMOVE;
}

// Below the events: the keys handed on with a close, and whatever came after them, go first.
void HandOnClosesLater() {
  if (handOnSource == 0) handOnSource = g_idle_add_full(G_PRIORITY_DEFAULT + 1, HandOnCloses, nullptr, nullptr);
}

// A close request goes on once per window, however often it was asked before it acted.
void HandOnClose(GdkEvent* close) {
  GtkWidget* toplevel = ToplevelOf(close->any.window);
  if (toplevel == nullptr || CloseWaitsFor(toplevel, close->any.window)) {
    gdk_event_free(close);
    return;
  }
  ClosesToHandOn().push_back(close);
  HandOnClosesLater();
}

// The held keys go back into GDK's queue, where the main loop hands them to the windows as it
// hands on every event. They came before whatever is queued now, so that goes in behind them: a
// key typed after the block still comes after the ones typed during it. The close requests
// follow once those are handled.
void ReleaseHeldEvents() {
  if (HeldEvents().empty()) return;
  std::vector<GdkEvent*> keys;
  for (GdkEvent* event : HeldEvents()) {
    if (event->type == GDK_DELETE)
      HandOnClose(event);
    else
      keys.push_back(event);
  }
  HeldEvents().clear();
  std::vector<GdkEvent*> later;
  while (GdkEvent* event = gdk_event_get()) later.push_back(event);
  PutAndFree(keys);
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
