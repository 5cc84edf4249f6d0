#pragma once
// Finding a widget that GTK builds inside one of its own (the arrow of a drop-down tool
// button, the location entry of a file chooser) and does not hand out.
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// widget itself or the first of its descendants, depth first in the order of their containers,
// for which matches holds; nullptr when there is none.
GtkWidget* FindDescendant(GtkWidget* widget, bool (*matches)(GtkWidget* widget));

}  // namespace tsq
