#pragma once
// What lies under a point of the screen among the program's own windows, as the X server would
// find it for the pointer: the deepest viewable GDK window, topmost first.
#include "kit/control_events.h"

typedef struct _GdkDrawable GdkWindow;

namespace tsq {

class TControl;

// The deepest window under the point among the descendants of root (root itself when no child
// holds the point); nullptr when the point is outside root.
GdkWindow* FindWindowAtScreenPoint(GdkWindow* root, TPoint screen);
// The same over every top-level window of the program.
GdkWindow* FindWindowAtScreenPoint(TPoint screen);
// The control whose widget owns the window under the point; nullptr for none.
TControl* FindControlAtScreenPoint(TPoint screen);
TControl* ControlOfWindow(GdkWindow* window);

}  // namespace tsq
