#pragma once
// Modal message dialogs: a caption, a text, an icon for the kind of message and a row of buttons.
#include <string>

#include "foundation/enum_set.h"
#include "kit/modal_result.h"

namespace tsq {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbClose };
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// Asks the dialog service (kit/dialog_service.h) and waits for an answer: the modal result of
// the button pressed, mrCancel when the dialog is closed without one.
TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                        TMsgDlgButtons buttons);

// The GTK dialog behind the program's dialog service. The buttons stand in the order of
// TMsgDlgBtn and the first of them is the default (Return presses it).
TModalResult ShowGtkMessageDialog(const std::string& caption, const std::string& text, TMsgDlgType kind,
                                  TMsgDlgButtons buttons);

}  // namespace tsq
