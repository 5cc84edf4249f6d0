#include "kit/input_block.h"

#include <gtk/gtk.h>

#include <vector>

namespace tsq {
namespace {

int activeBlocks = 0;

// Copies of the key events that arrived while a block was in place, oldest first.
std::vector<GdkEvent*>& HeldKeys() {
  static std::vector<GdkEvent*> keys;
  return keys;
}

gboolean HoldKey(GtkWidget*, GdkEventKey* event, gpointer) {
  HeldKeys().push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  return TRUE;
}

void PutAndFree(std::vector<GdkEvent*>& events) {
  for (GdkEvent* event : events) {
    gdk_event_put(event);
    gdk_event_free(event);
  }
  events.clear();
}

// The held keys go back into GDK's queue, where the main loop hands them to the windows as it
// hands on every event. They were pressed before whatever is queued now, so that goes in behind
// them: a key typed after the block still comes after the ones typed during it.
void ReleaseHeldKeys() {
  if (HeldKeys().empty()) return;
  std::vector<GdkEvent*> later;
  while (GdkEvent* event = gdk_event_get()) later.push_back(event);
  PutAndFree(HeldKeys());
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
  ++activeBlocks;
}

TInputBlock::~TInputBlock() {
  --activeBlocks;
  gtk_grab_remove(grab_);
  gtk_widget_destroy(grab_);
  g_object_unref(grab_);
  if (activeBlocks == 0) ReleaseHeldKeys();
}

bool TInputBlock::Active() { return activeBlocks > 0; }

}  // namespace tsq
