#pragma once
// The program's dialogs of its own (pickers, the colour dialog, text viewers) open over the main
// window, as the message boxes do, and are asked through the dialog service, so that a test's
// scripted service can answer them as it answers the others.
#include "kit/modal_result.h"

typedef struct _GtkWindow GtkWindow;

namespace tsq {

class TForm;

// Centres form over the application's main window; while there is none (or form is the main
// window itself), over the primary monitor.
void CentreOverMainForm(TForm& form);

// Makes a dialog's window transient for the application's main window, so that the window
// manager keeps it above the main window (a click on the main window raises the dialog with
// it). Without a main window (or for the main window itself) the dialog stays a window of its own.
void MakeTransientForMainForm(GtkWindow* dialog);

// For GTK's own dialogs (message boxes, file choosers): transient for the main window and
// centred over it; over the primary monitor while there is none.
void PlaceGtkDialogOverMainForm(GtkWindow* dialog);

// Centres form over the main window, makes it transient for it and shows it modally through the
// dialog service.
TModalResult ShowModalOverMainForm(TForm& form);

}  // namespace tsq
