/*
 * Builds GDK button and crossing events by hand and appends them to GDK's own queue, so a widget
 * sees them only once the main loop dispatches them.
 */
#include "tests/support/kit/synthetic_events.h"

namespace tsq {

namespace {

// gdk_event_put copies the event; the copy owns its own reference to the window.
void PutAndFree(GdkEvent* event) {
  gdk_event_put(event);
  gdk_event_free(event);
}

}  // namespace

void PutButtonEvent(GdkWindow* window, GdkEventType type, const TSyntheticPointer& pointer, guint button) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the event's window, so the event must hold one of its own;
  // otherwise each event would cost the caller's window a reference.
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = pointer.time;
  event->button.x = pointer.x;
  event->button.y = pointer.y;
  event->button.x_root = pointer.xRoot;
  event->button.y_root = pointer.yRoot;
  event->button.button = button;
  event->button.state = pointer.state;
  event->button.device = gdk_device_get_core_pointer();
  PutAndFree(event);
}

void PutCrossingEvent(GdkWindow* window, GdkEventType type, const TSyntheticPointer& pointer) {
  GdkEvent* event = gdk_event_new(type);
  event->crossing.window = GDK_WINDOW(g_object_ref(window));
  event->crossing.send_event = TRUE;
  event->crossing.time = pointer.time;
  event->crossing.x = pointer.x;
  event->crossing.y = pointer.y;
  event->crossing.x_root = pointer.xRoot;
  event->crossing.y_root = pointer.yRoot;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_NONLINEAR;
  event->crossing.state = pointer.state;
  PutAndFree(event);
}

// Buttons count from 1 and their masks are neighbouring bits: button 3 shifts GDK_BUTTON1_MASK by
// two, which gives GDK_BUTTON3_MASK.
guint ButtonDownMask(guint button) { return GDK_BUTTON1_MASK << (button - 1); }

}  // namespace tsq
