#pragma once
// Pointer events made up and queued on a GDK window, as X would deliver them: the input driver,
// the menu driver and the kit's own tests drive real widgets with them. GTK internals only; the
// model never includes this.
#include <gdk/gdk.h>

namespace tsq {

// Where and when a made-up pointer event happens: window-relative and screen coordinates, the
// event time and the modifier and button state.
struct TSyntheticPointer {
  double x = 0;
  double y = 0;
  double xRoot = 0;
  double yRoot = 0;
  guint32 time = GDK_CURRENT_TIME;
  guint state = 0;
};

// Queues a button press or release of button at the pointer on window.
void PutButtonEvent(GdkWindow* window, GdkEventType type, const TSyntheticPointer& pointer, guint button);
// Queues the pointer entering or leaving window.
void PutCrossingEvent(GdkWindow* window, GdkEventType type, const TSyntheticPointer& pointer);
// The state a button's release carries: the button itself still down.
guint ButtonDownMask(guint button);

}  // namespace tsq
