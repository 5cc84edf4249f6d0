#pragma once
// The program's dialogs of its own (pickers, the colour dialog, text viewers) open over the main
// window, as the message boxes do, and are asked through the dialog service, so that a test's
// scripted service can answer them as it answers the others.
#include "kit/dialog_placement.h"
#include "kit/modal_result.h"

namespace tsq {

class TForm;

// Centres form over the application's main window; while there is none (or form is the main
// window itself), over the primary monitor.
void CentreOverMainForm(TForm& form);

// Centres form over the main window, makes it transient for it and shows it modally through the
// dialog service.
TModalResult ShowModalOverMainForm(TForm& form);

}  // namespace tsq
