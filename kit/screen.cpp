#include "kit/screen.h"

#include <gtk/gtk.h>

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

}  // namespace tsq
