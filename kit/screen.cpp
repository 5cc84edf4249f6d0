#include "kit/screen.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "kit/callback_guard.h"
#include "kit/form.h"
#include "kit/widget_set.h"

namespace tsq {

TMonitorGeometry PrimaryMonitor() {
  InitializeWidgetSet();
  GdkScreen* screen = gdk_screen_get_default();
  int primary = gdk_screen_get_primary_monitor(screen);
  if (primary < 0 || primary >= gdk_screen_get_n_monitors(screen)) primary = 0;
  GdkRectangle area;
  gdk_screen_get_monitor_geometry(screen, primary, &area);
  return TMonitorGeometry{area.x, area.y, area.width, area.height};
}

namespace {

// A window's property of 32-bit numbers (GDK hands them over as longs); empty without it.
std::vector<long> Cardinals(GdkWindow* window, const char* name) {
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  std::vector<long> values;
  if (gdk_property_get(window, gdk_atom_intern(name, FALSE), gdk_atom_intern("CARDINAL", FALSE), 0, 1024, FALSE,
                       &type, &format, &length, &data) &&
      format == 32)
    values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + length / sizeof(long));
  g_free(data);
  return values;
}

constexpr const char* kFrameExtents = "_NET_FRAME_EXTENTS";

}  // namespace

struct TFrameExtentsWatch::TWait {
  std::function<void()> known;
  GtkWidget* widget = nullptr;
  gulong handler = 0;  // 0 once the handler is gone: called, dropped, or its widget destroyed
};

void TFrameExtentsWatch::TEndWait::operator()(TWait* wait) const {
  if (wait->handler != 0) g_signal_handler_disconnect(wait->widget, wait->handler);
  delete wait;
}

bool TFrameExtentsWatch::Waiting() const { return wait_ != nullptr && wait_->handler != 0; }

namespace {

using TWait = TFrameExtentsWatch::TWait;

gboolean OnPropertyNotify(GtkWidget* widget, GdkEventProperty* event, gpointer data) {
  auto* wait = static_cast<TWait*>(data);
  if (event->atom != gdk_atom_intern(kFrameExtents, FALSE) || event->state != GDK_PROPERTY_NEW_VALUE) return FALSE;
  // The callback may drop the watch, and with it the wait: it is moved out first and runs once.
  std::function<void()> known = std::move(wait->known);
  g_signal_handler_disconnect(widget, wait->handler);
  GuardCallback([&] { known(); });
  return FALSE;
}

// GTK lets go of the handler when it is disconnected and when the widget is destroyed: the
// wait, which its holder frees, then no longer refers to either.
void ForgetHandler(gpointer data, GClosure*) {
  auto* wait = static_cast<TWait*>(data);
  wait->handler = 0;
  wait->widget = nullptr;
}

}  // namespace

TMonitorGeometry PrimaryWorkArea() {
  const TMonitorGeometry monitor = PrimaryMonitor();
  GdkWindow* root = gdk_get_default_root_window();
  const std::vector<long> areas = Cardinals(root, "_NET_WORKAREA");  // x, y, width, height per desktop
  const std::vector<long> current = Cardinals(root, "_NET_CURRENT_DESKTOP");
  size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
  if (areas.size() < 4 * (desktop + 1)) desktop = 0;
  if (areas.size() < 4) return monitor;
  const long* area = &areas[4 * desktop];
  const int left = std::max(monitor.Left, static_cast<int>(area[0]));
  const int top = std::max(monitor.Top, static_cast<int>(area[1]));
  const int right = std::min(monitor.Left + monitor.Width, static_cast<int>(area[0] + area[2]));
  const int bottom = std::min(monitor.Top + monitor.Height, static_cast<int>(area[1] + area[3]));
  if (right <= left || bottom <= top) return monitor;
  return TMonitorGeometry{left, top, right - left, bottom - top};
}

TFrameExtents FrameExtentsOf(TForm& form) {
  if (!form.HandleAllocated() || !form.IsTopLevel()) return {};
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  if (window == nullptr) return {};
  const std::vector<long> extents = Cardinals(window, kFrameExtents);  // left, right, top, bottom
  if (extents.size() < 4) return {};
  return TFrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]), static_cast<int>(extents[2]),
                       static_cast<int>(extents[3])};
}

TFrameExtentsWatch WhenFrameExtentsKnown(TForm& form, std::function<void()> known) {
  TFrameExtentsWatch watch;
  if (!form.HandleAllocated() || !form.IsTopLevel()) return watch;
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  if (window == nullptr) return watch;
  if (!Cardinals(window, kFrameExtents).empty()) {
    known();
    return watch;
  }
  gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) | GDK_PROPERTY_CHANGE_MASK));
  watch.wait_.reset(new TWait{std::move(known), form.Handle(), 0});
  watch.wait_->handler = g_signal_connect_data(form.Handle(), "property-notify-event", G_CALLBACK(OnPropertyNotify),
                                               watch.wait_.get(), ForgetHandler, GConnectFlags{});
  return watch;
}

}  // namespace tsq
