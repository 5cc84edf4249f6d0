#pragma once
// The location entry of a GTK file chooser, the edit in which the user types a path. GTK does
// not hand it out: it is found among the chooser's widgets by GTK's private type name
// "GtkFileChooserEntry". It comes and goes with the chooser's location mode.
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// The location entry inside widget (a chooser dialog); nullptr while there is none.
GtkWidget* LocationEntry(GtkWidget* widget);

// Calls watch(dialog) whenever the chooser's location entry may have come: when the dialog is
// mapped, and when the focus moves (the entry takes the focus when it comes, before the key
// that brought it is inserted).
void WhenLocationEntryMayHaveCome(GtkWidget* dialog, void (*watch)(GtkWidget* dialog));

}  // namespace tsq
