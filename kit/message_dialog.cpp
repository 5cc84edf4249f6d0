/*
 * Hands the request unchanged to whatever DialogService() returns and passes its answer back.
 */
#include "kit/message_dialog.h"

#include "kit/dialog_service.h"

namespace tsq {

TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                        TMsgDlgButtons buttons) {
  return DialogService().MessageDlg(caption, text, kind, buttons);
}

}  // namespace tsq
