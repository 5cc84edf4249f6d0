/*
 * Answers dialogs from a queue of scripted answers instead of asking a user. The Answer methods
 * append to the queue; each dialog call builds a question and passes it to Next, which records it
 * and takes the front answer, so the script must be laid down before the code under test opens its
 * dialogs. Message boxes, file dialogs and input boxes are answered without showing a window,
 * while a form runs its real modal loop with a timer carrying out the scripted act inside it.
 */
#include "tests/support/kit/scripted_dialog_service.h"

#include <gtk/gtk.h>

#include <array>
#include <utility>

#include "kit/callback_guard.h"
#include "kit/form.h"

namespace tsq {
namespace {

constexpr std::array kButtonResults{
    std::pair{TMsgDlgBtn::mbYes, mrYes},           std::pair{TMsgDlgBtn::mbNo, mrNo},
    std::pair{TMsgDlgBtn::mbOK, mrOk},             std::pair{TMsgDlgBtn::mbCancel, mrCancel},
    std::pair{TMsgDlgBtn::mbAbort, mrAbort},       std::pair{TMsgDlgBtn::mbRetry, mrRetry},
    std::pair{TMsgDlgBtn::mbIgnore, mrIgnore},     std::pair{TMsgDlgBtn::mbAll, mrAll},
    std::pair{TMsgDlgBtn::mbNoToAll, mrNoToAll},   std::pair{TMsgDlgBtn::mbYesToAll, mrYesToAll},
    std::pair{TMsgDlgBtn::mbClose, mrClose},
};

// Looks the result up in the table and asks whether its button is in the set. With an empty set
// mrOk passes and mrYes fails; a result missing from the table, such as mrNone, is never offered.
bool Offers(TMsgDlgButtons buttons, TModalResult result) {
  if (buttons.Empty()) buttons = TMsgDlgBtn::mbOK;  // as the GTK dialog shows it
  for (auto [button, buttonResult] : kButtonResults)
    if (buttonResult == result && buttons.Contains(button)) return true;
  return false;
}

const char* KindName(TDialogKind kind) {
  switch (kind) {
    case TDialogKind::dkMessage: return "message box";
    case TDialogKind::dkFile: return "file dialog";
    case TDialogKind::dkInput: return "input box";
    case TDialogKind::dkForm: return "form";
  }
  return "dialog";
}

std::string Describe(const TDialogQuestion& question) {
  return std::string(KindName(question.Kind)) + " \"" + question.Caption + "\": \"" + question.Text + "\"";
}

}  // namespace

void TScriptedDialogService::AnswerMessage(TModalResult result) {
  answers_.push_back({false, TDialogKind::dkMessage, result, {}, 0, {}});
}

void TScriptedDialogService::AnswerFile(std::string fileName, int filterIndex) {
  answers_.push_back({false, TDialogKind::dkFile, mrOk, std::move(fileName), filterIndex, {}});
}

void TScriptedDialogService::AnswerInput(std::string text) {
  answers_.push_back({false, TDialogKind::dkInput, mrOk, std::move(text), 0, {}});
}

void TScriptedDialogService::AnswerForm(std::function<void(TForm&)> act) {
  answers_.push_back({false, TDialogKind::dkForm, mrOk, {}, 0, std::move(act)});
}

// The kind here is only a filler, since Next skips the kind check for a cancel.
void TScriptedDialogService::AnswerCancel() { answers_.push_back({true, TDialogKind::dkMessage, mrCancel, {}, 0, {}}); }

TScriptedDialogService::Answer TScriptedDialogService::Next(TDialogQuestion question) {
  // Recorded before any check, so a question that raises is still found in Questions().
  questions_.push_back(question);
  if (answers_.empty()) throw EDialogScript("no answer scripted for the " + Describe(question));
  Answer answer = answers_.front();
  // The answer is used up even when its kind turns out wrong below.
  answers_.pop_front();
  if (!answer.cancel && answer.kind != question.Kind)
    throw EDialogScript(std::string("a ") + KindName(answer.kind) + " answer was scripted for the " +
                        Describe(question));
  return answer;
}

TModalResult TScriptedDialogService::MessageDlg(const std::string& caption, const std::string& text,
                                                TMsgDlgType kind, TMsgDlgButtons buttons) {
  TDialogQuestion question;
  question.Kind = TDialogKind::dkMessage;
  question.Caption = caption;
  question.Text = text;
  question.MessageType = kind;
  question.Buttons = buttons;
  Answer answer = Next(question);
  if (answer.cancel) return mrCancel;
  if (!Offers(buttons, answer.result))
    throw EDialogScript("the " + Describe(question) + " offers no button for the scripted answer");
  return answer.result;
}

bool TScriptedDialogService::ExecuteFileDialog(TFileDialogRequest& request) {
  TDialogQuestion question;
  question.Kind = TDialogKind::dkFile;
  question.Caption = request.Title;
  // Copied before the answer is written into the request, so the record keeps what the program
  // asked.
  question.File = request;
  Answer answer = Next(question);
  if (answer.cancel) return false;
  request.FileName = answer.text;
  if (answer.filterIndex != 0) request.FilterIndex = answer.filterIndex;
  return true;
}

bool TScriptedDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  TDialogQuestion question;
  question.Kind = TDialogKind::dkInput;
  question.Caption = caption;
  question.Text = prompt;
  question.DefaultValue = value;
  Answer answer = Next(question);
  if (answer.cancel) return false;
  value = answer.text;
  return true;
}

}  // namespace tsq

namespace tsq {
namespace {

// Runs the scripted act on a modal form once the form is on the screen.
struct TFormAct {
  TForm* form;
  std::function<void(TForm&)> act;
  guint source = 0;
};

// A repeating timer callback: TRUE keeps it polling until the form is mapped, FALSE ends it after
// one run of the act.
gboolean RunFormAct(gpointer data) {
  auto* pending = static_cast<TFormAct*>(data);
  if (!gtk_widget_get_mapped(pending->form->Handle())) return TRUE;
  // Returning FALSE removes the source, so the id is cleared to keep ShowModalForm from removing
  // it a second time.
  pending->source = 0;
  if (pending->act) GuardCallback([&] { pending->act(*pending->form); });
  // Also after an act that failed: a form left open would never let the test go on.
  GuardCallback([&] {
    // A form that already has a modal result is on its way out, and closing it could disturb that
    // result.
    if (pending->form->Visible() && pending->form->ModalResult() == mrNone) pending->form->Close();
  });
  return FALSE;
}

}  // namespace

TModalResult TScriptedDialogService::ShowModalForm(TForm& form) {
  TDialogQuestion question;
  question.Kind = TDialogKind::dkForm;
  question.Caption = form.Caption();
  question.Text = form.Name();
  Answer answer = Next(question);
  // A cancel returns before the form is ever shown.
  if (answer.cancel) return mrCancel;
  TFormAct pending{&form, std::move(answer.act)};
  // Started before ShowModal because that call blocks; its loop fires the timer every 10 ms.
  pending.source = g_timeout_add(10, &RunFormAct, &pending);
  TModalResult result = mrCancel;
  try {
    result = form.ShowModal();
  } catch (...) {
    // The timer points at the local pending, so it must be gone before this frame is left, by
    // exception or by return.
    if (pending.source != 0) g_source_remove(pending.source);
    throw;
  }
  if (pending.source != 0) g_source_remove(pending.source);
  return result;
}

}  // namespace tsq
