#include "kit/held_keys.h"

#include <gtk/gtk.h>

#include <array>

// Last: Xlib's macros clash with the names above.
#include <gdk/gdkx.h>

namespace tsq {
namespace {

struct TKeyState {
  bool down = false;         // pressed, and no release seen since
  guint32 releasedAt = 0;    // the time of its last release
  bool sealed = false;       // held when a dialog opened: its repeats go nowhere
};

std::array<TKeyState, 256> keys;
guint snooper = 0;

// GDK asks X for detectable key repeat, which sends a held key's repeats as presses without
// releases; where the server cannot, each repeat is a release and a press of the same time.
bool IsRepeat(const TKeyState& key, const GdkEventKey& event) {
  return key.down || (key.releasedAt != 0 && key.releasedAt == event.time);
}

// True swallows the event: a sealed key's repeats and its release, which belong to the press
// made before the dialog came.
gint FollowKey(GtkWidget*, GdkEventKey* event, gpointer) {
  TKeyState& key = keys[event->hardware_keycode & 0xff];
  if (event->type == GDK_KEY_PRESS) {
    const bool repeat = IsRepeat(key, *event);
    key.down = true;
    if (!key.sealed) return FALSE;
    if (repeat) return TRUE;
    key.sealed = false;  // pressed anew
    return FALSE;
  }
  if (event->type == GDK_KEY_RELEASE) {
    key.down = false;
    key.releasedAt = event->time;
    return key.sealed ? TRUE : FALSE;
  }
  return FALSE;
}

}  // namespace

void WatchHeldKeys() {
  if (snooper == 0) snooper = gtk_key_snooper_install(FollowKey, nullptr);
}

void SealHeldKeys() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || snooper == 0) return;
  // Only a key that is down at the keyboard now is held: one whose release went to another
  // program's window is not, and a press still on its way is typed ahead, for the dialog.
  char down[32] = {};
  XQueryKeymap(GDK_DISPLAY_XDISPLAY(display), down);
  for (size_t code = 0; code < keys.size(); ++code) {
    const bool physicallyDown = (down[code / 8] >> (code % 8)) & 1;
    if (!physicallyDown) keys[code].down = false;
    if (keys[code].down) keys[code].sealed = true;
  }
}

}  // namespace tsq
