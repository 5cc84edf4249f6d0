/*
 * Opens message dialogs and answers them from a GLib timer, because the call that opens one does
 * not return until it is answered. A DialogProbe carries the answer in and what was seen out: the
 * timer callback fills it from the mapped dialog and then responds, and the test compares it after
 * the call returns. The timer therefore has to be started before the dialog is opened.
 */
#include <gtk/gtk.h>

#include <algorithm>
#include <stdexcept>

#include "kit/application.h"
#include "kit/callback_guard.h"
#include "kit/message_dialog.h"
#include "kit_test_support.h"

namespace tsq::test {
namespace {

// What the dialog showed, and the answer to give it once it is on screen.
struct DialogProbe {
  // By default the dialog is answered as if its window had been closed.
  gint answer = GTK_RESPONSE_DELETE_EVENT;
  std::string title;
  std::string text;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  std::vector<std::string> buttons;
  bool modal = false;
};

// Returns a message dialog that is on screen, or null while there is none. GTK hands over the list
// but not the windows in it, so the list alone is freed.
GtkWidget* FindMessageDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data))) found = GTK_WIDGET(it->data);
  g_list_free(windows);
  return found;
}

// A timer callback: TRUE keeps it firing and FALSE removes it. The probe lives on the test's
// stack, so the timer has to end with the answer and not fire again later.
gboolean AnswerDialog(gpointer data) {
  auto* probe = static_cast<DialogProbe*>(data);
  GtkWidget* dialog = FindMessageDialog();
  if (dialog == nullptr) return TRUE;  // not yet mapped: look again
  probe->title = gtk_window_get_title(GTK_WINDOW(dialog));
  gchar* text = nullptr;
  // g_object_get returns a copy of the text, which the caller frees.
  g_object_get(dialog, "text", &text, "message-type", &probe->type, nullptr);
  probe->text = text;
  g_free(text);
  probe->modal = gtk_window_get_modal(GTK_WINDOW(dialog));
  GList* buttons = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(dialog))));
  for (GList* it = buttons; it != nullptr; it = it->next) probe->buttons.push_back(gtk_button_get_label(GTK_BUTTON(it->data)));
  g_list_free(buttons);
  // Comes after all the reading, since the response lets the waiting call go on and take the
  // dialog down.
  gtk_dialog_response(GTK_DIALOG(dialog), probe->answer);
  return FALSE;
}

using MessageDialogTest = KitTest;

TEST_F(MessageDialogTest, ShowsCaptionTextIconAndButtonsAndAnswersThePressedButton) {
  struct Case {
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
    gint answer;
    GtkMessageType type;
    std::vector<std::string> labels;
    TModalResult result;
  };
  // Modal results double as GTK response ids, so answering mrNo gives mrNo back. Closing the
  // window has an id of GTK's own, and the last case expects it to come back as mrCancel. The
  // labels are stock ids, which is what a stock button reports as its label.
  const std::vector<Case> cases{
      {TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, GTK_MESSAGE_ERROR, {GTK_STOCK_OK}, mrOk},
      {TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrNo,
       GTK_MESSAGE_QUESTION, {GTK_STOCK_YES, GTK_STOCK_NO, GTK_STOCK_CANCEL}, mrNo},
      {TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
       GTK_RESPONSE_DELETE_EVENT, GTK_MESSAGE_INFO, {GTK_STOCK_YES, GTK_STOCK_NO, GTK_STOCK_CANCEL}, mrCancel},
  };
  for (const Case& c : cases) {
    DialogProbe probe;
    probe.answer = c.answer;
    g_timeout_add(1, AnswerDialog, &probe);
    TModalResult result = MessageDlg("Caption", "Some text", c.kind, c.buttons);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(probe.title, "Caption");
    EXPECT_EQ(probe.text, "Some text");
    EXPECT_EQ(probe.type, c.type);
    // Both sides are sorted because the order in the action area is not part of the check.
    std::sort(probe.buttons.begin(), probe.buttons.end());
    std::vector<std::string> labels = c.labels;
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(probe.buttons, labels);
    EXPECT_TRUE(probe.modal);
  }
}

TEST_F(MessageDialogTest, ACallbackExceptionIsShownInAnErrorDialog) {
  // With no exception handler set, the guard has to report the exception in a dialog.
  Application().SetOnException(nullptr);
  DialogProbe probe;
  probe.answer = mrOk;
  g_timeout_add(1, AnswerDialog, &probe);
  // Returns once the timer has answered the dialog, so the probe is already filled for the checks
  // below.
  GuardCallback([] { throw std::runtime_error("it went wrong"); });
  EXPECT_EQ(probe.title, "Error");
  EXPECT_EQ(probe.text, "it went wrong");
  EXPECT_EQ(probe.type, GTK_MESSAGE_ERROR);
}

}  // namespace
}  // namespace tsq::test
