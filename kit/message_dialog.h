#pragma once
// Modal message dialogs: a caption, a text, an icon for the kind of message and a row of buttons.
#include <string>

#include "kit/message_dialog_kind.h"
#include "kit/modal_result.h"

namespace tsq {

// Asks the dialog service (kit/dialog_service.h) and waits for an answer: the modal result of
// the button pressed, mrCancel when the dialog is closed without one.
TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                        TMsgDlgButtons buttons);

}  // namespace tsq
