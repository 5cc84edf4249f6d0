/*
 * Shows a modal GTK message box and returns the modal result of the button that ended it. One
 * table ties each button to its label and result. The results serve directly as GTK response ids,
 * so the answer of gtk_dialog_run needs no translation back.
 */
#include "kit/gtk_message_dialog.h"

#include <gtk/gtk.h>

#include <array>

#include "kit/dialog_placement.h"
#include "kit/returned_dialog.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

struct ButtonInfo {
  TMsgDlgBtn button;
  const char* label;
  TModalResult result;
};

// The order here is the order in which buttons are added, and it also decides the default: with
// mbNo and mbCancel asked for, No comes first and Return presses it. Results must be positive to
// come back to the caller.
constexpr std::array kButtons{
    ButtonInfo{TMsgDlgBtn::mbYes, GTK_STOCK_YES, mrYes},
    ButtonInfo{TMsgDlgBtn::mbNo, GTK_STOCK_NO, mrNo},
    ButtonInfo{TMsgDlgBtn::mbOK, GTK_STOCK_OK, mrOk},
    ButtonInfo{TMsgDlgBtn::mbCancel, GTK_STOCK_CANCEL, mrCancel},
    ButtonInfo{TMsgDlgBtn::mbAbort, "_Abort", mrAbort},
    ButtonInfo{TMsgDlgBtn::mbRetry, "_Retry", mrRetry},
    ButtonInfo{TMsgDlgBtn::mbIgnore, "_Ignore", mrIgnore},
    ButtonInfo{TMsgDlgBtn::mbAll, "_All", mrAll},
    ButtonInfo{TMsgDlgBtn::mbNoToAll, "N_o to All", mrNoToAll},
    ButtonInfo{TMsgDlgBtn::mbYesToAll, "Yes to A_ll", mrYesToAll},
    ButtonInfo{TMsgDlgBtn::mbClose, GTK_STOCK_CLOSE, mrClose},
};

GtkMessageType MessageTypeOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning: return GTK_MESSAGE_WARNING;
    case TMsgDlgType::mtError: return GTK_MESSAGE_ERROR;
    case TMsgDlgType::mtInformation: return GTK_MESSAGE_INFO;
    case TMsgDlgType::mtConfirmation: return GTK_MESSAGE_QUESTION;
    case TMsgDlgType::mtCustom: break;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

TModalResult ShowGtkMessageDialog(const std::string& caption, const std::string& text, TMsgDlgType kind,
                                  TMsgDlgButtons buttons) {
  InitializeWidgetSet();
  // The text goes through "%s" so that a percent sign in it is shown as it is.
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, MessageTypeOf(kind), GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  // An empty set would leave the user no button to answer with.
  if (buttons.Empty()) buttons = TMsgDlgBtn::mbOK;
  TModalResult firstResult = mrNone;
  for (const ButtonInfo& info : kButtons) {
    if (!buttons.Contains(info.button)) continue;
    gtk_dialog_add_button(GTK_DIALOG(dialog), info.label, info.result);
    if (firstResult == mrNone) firstResult = info.result;
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), firstResult);
  PlaceGtkDialogOverMainForm(GTK_WINDOW(dialog));  // at the size its contents give it
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  DisposeReturnedDialog(dialog);
  // GTK's own responses are negative: closing the window gives GTK_RESPONSE_DELETE_EVENT, which
  // becomes mrCancel even when no Cancel button was shown.
  return response > 0 ? response : mrCancel;
}

}  // namespace tsq
