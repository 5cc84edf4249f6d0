#pragma once
// The GTK message dialog behind the program's dialog service (kit/dialog_service.h).
#include <string>

#include "kit/message_dialog_kind.h"
#include "kit/modal_result.h"

namespace tsq {

// The buttons stand in the order of TMsgDlgBtn and the first of them is the default (Return
// presses it). The modal result of the button pressed, mrCancel when closed without one.
TModalResult ShowGtkMessageDialog(const std::string& caption, const std::string& text, TMsgDlgType kind,
                                  TMsgDlgButtons buttons);

}  // namespace tsq
