#include "kit/screen.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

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
  const std::vector<long> extents = Cardinals(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (extents.size() < 4) return {};
  return TFrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]), static_cast<int>(extents[2]),
                       static_cast<int>(extents[3])};
}

}  // namespace tsq
