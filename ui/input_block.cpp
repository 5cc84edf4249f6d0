#include "ui/input_block.h"

#include <gtk/gtk.h>

namespace tsq {
namespace {

int activeBlocks = 0;

}  // namespace

// GTK gives the pointer and key events of all the program's windows to the widget that holds the
// grab; an invisible widget that handles none of them swallows them. Expose events are not
// affected.
TInputBlock::TInputBlock() : grab_(gtk_invisible_new()) {
  g_object_ref_sink(grab_);
  gtk_widget_show(grab_);
  gtk_grab_add(grab_);
  ++activeBlocks;
}

TInputBlock::~TInputBlock() {
  --activeBlocks;
  gtk_grab_remove(grab_);
  gtk_widget_destroy(grab_);
  g_object_unref(grab_);
}

bool TInputBlock::Active() { return activeBlocks > 0; }

}  // namespace tsq
