/*
 * Turns a TCursor kind into a newly created GDK cursor, which the caller unrefs; crDefault and
 * values outside the list give nullptr, with which gdk_window_set_cursor makes the window show its
 * parent's cursor.
 */
#include "kit/cursor.h"

#include <gdk/gdk.h>

namespace tsq {

GdkCursor* NewGdkCursor(TCursor cursor) {
  GdkCursorType type;
  switch (cursor) {
    case TCursor::crDefault: return nullptr;
    case TCursor::crArrow: type = GDK_LEFT_PTR; break;
    case TCursor::crHandPoint: type = GDK_HAND2; break;
    case TCursor::crDrag: type = GDK_DOTBOX; break;
    case TCursor::crNoDrop: type = GDK_X_CURSOR; break;
    case TCursor::crSizeAll: type = GDK_FLEUR; break;
    case TCursor::crCross: type = GDK_CROSSHAIR; break;
    case TCursor::crIBeam: type = GDK_XTERM; break;
    case TCursor::crHourGlass: type = GDK_WATCH; break;
    default: return nullptr;
  }
  return gdk_cursor_new(type);
}

}  // namespace tsq
