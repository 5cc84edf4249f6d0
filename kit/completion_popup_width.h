#pragma once
// GTK 2 sizes an entry's completion popup to the entry's width less its borders, and asks for that
// width even while the entry is narrower than its borders: a chooser's location entry that has
// just come is 1 pixel wide until the dialog is laid out again, which waits for the window
// manager's answer on a busy machine. GTK then refuses the width with a Gtk-CRITICAL for each
// popup. Until the entry is wider than its borders, its popup takes its own width instead.
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// Keeps the completion popup of every entry inside dialog at a width GTK takes, from now on
// whenever the chooser's location entry comes.
void KeepCompletionPopupsAtAWidthGtkTakes(GtkWidget* dialog);

}  // namespace tsq
