#pragma once
// Whether GTK handed the program a real Ctrl+Shift+S, and what held when the first came: tests
// that press Save As while the program is busy (loading a project, making its node windows)
// watch the key through a key snooper, which sees it before any widget does.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <functional>
#include <utility>

namespace tsq::test {

struct TSaveAsKeyWatch {
  explicit TSaveAsKeyWatch(std::function<bool()> state) : stateAsked(std::move(state)) {}
  std::function<bool()> stateAsked;  // asked when the first key comes
  bool seen = false;
  bool stateAtFirst = false;
};

// A key snooper; data is the TSaveAsKeyWatch. It lets every key go on.
inline gint SeeSaveAsKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& watch = *static_cast<TSaveAsKeyWatch*>(data);
  const guint modifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK;
  if (event->type != GDK_KEY_PRESS || event->keyval != GDK_S || (event->state & modifiers) != modifiers) return FALSE;
  if (!watch.seen) watch.stateAtFirst = watch.stateAsked();
  watch.seen = true;
  return FALSE;
}

}  // namespace tsq::test
