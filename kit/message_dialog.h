#pragma once
// Modal message dialogs: a caption, a text, an icon for the kind of message and a row of buttons.
#include <functional>
#include <string>

#include "kit/enum_set.h"
#include "kit/modal_result.h"

namespace tsq {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbClose };
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// Shows the dialog and waits for an answer: the modal result of the button pressed, mrCancel
// when the dialog is closed without one. The buttons stand in the order of TMsgDlgBtn and the
// first of them is the default (Return presses it).
TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                        TMsgDlgButtons buttons);

// Something that answers message dialogs in place of a person: tests script the answers and
// record every question. GUI thread only.
using TMessageDlgHandler = std::function<TModalResult(const std::string& caption, const std::string& text,
                                                      TMsgDlgType kind, TMsgDlgButtons buttons)>;
// While a handler is set, MessageDlg asks it instead of showing a dialog; empty: real dialogs.
// Returns the previous handler.
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler handler);

}  // namespace tsq
