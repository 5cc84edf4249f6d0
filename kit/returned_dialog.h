#pragma once
// A GTK dialog that has returned (OK, Cancel, Return, Escape) still gets the keys that the user
// goes on typing until the X server has it unmapped and the window manager has handed the
// keyboard focus back: a shortcut pressed at once after Return in the open dialog would land in a
// window that is gone, while the program is already busy with the answer. The keyboard focus
// goes back to the window the dialog came over at once, the keys that reached the dialog before
// are handed to that window as if typed there, in their order, and the dialog goes once they
// have all arrived.
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// Takes over a dialog whose run has ended, in place of destroying it.
void DisposeReturnedDialog(GtkWidget* dialog);
// Hides a dialog whose run has ended that is kept to be shown again (a form shown modally), in
// place of hiding it: its late keys go to the window it came over as those of a destroyed one.
void HideReturnedDialog(GtkWidget* dialog);

}  // namespace tsq
