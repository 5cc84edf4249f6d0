/*
 * Asking for a clDefault control's colour goes through its widget's style for the normal state.
 */
#include "kit/shown_color.h"

#include <gtk/gtk.h>

#include "kit/control.h"

namespace tsq {

TColor ShownColor(TControl& control) {
  if (control.Color() != clDefault) return control.Color() & 0xFFFFFF;
  GtkWidget* widget = control.Handle();
  // The style must be looked up before bg is read.
  gtk_widget_ensure_style(widget);
  const GdkColor& back = gtk_widget_get_style(widget)->bg[GTK_STATE_NORMAL];
  // GDK channels have 16 bits; 0xFFFF becomes 0xFF.
  return RGBToColor(static_cast<uint8_t>(back.red >> 8), static_cast<uint8_t>(back.green >> 8),
                    static_cast<uint8_t>(back.blue >> 8));
}

}  // namespace tsq
