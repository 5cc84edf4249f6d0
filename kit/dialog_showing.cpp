#include "kit/dialog_showing.h"

#include <gtk/gtk.h>

#include "kit/held_keys.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

int openDialogs = 0;

}  // namespace

TDialogShowing::TDialogShowing() {
  ++openDialogs;
  if (!WidgetSetInitialized()) return;
  SealHeldKeys();
  // GTK asks the widget under the pointer for its tooltip again; none gives one now, so a
  // tooltip that shows goes.
  if (GdkDisplay* display = gdk_display_get_default()) gtk_tooltip_trigger_tooltip_query(display);
}

TDialogShowing::~TDialogShowing() { --openDialogs; }

bool TDialogShowing::Active() { return openDialogs > 0; }

}  // namespace tsq
