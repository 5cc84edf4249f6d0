#pragma once
// Where a dialog stands: centred over the application's main window and transient for it, so
// that the window manager keeps it above the main window; over the primary monitor while there
// is no main window.
#include "kit/control_events.h"

typedef struct _GtkWindow GtkWindow;

namespace tsq {

class TForm;

// Where a window of this size stands (its frame's top-left) centred over the main window; while
// there is none (or window is the main window itself), over the primary monitor.
TPoint CentredPlace(const TForm* window, int width, int height);

// Makes a dialog's window transient for the application's main window, so that the window
// manager keeps it above the main window (a click on the main window raises the dialog with
// it). Without a main window (or for the main window itself) the dialog stays a window of its own.
void MakeTransientForMainForm(GtkWindow* dialog);

// For GTK's own dialogs (message boxes, file choosers): transient for the main window and
// centred over it; over the primary monitor while there is none.
void PlaceGtkDialogOverMainForm(GtkWindow* dialog);

}  // namespace tsq
