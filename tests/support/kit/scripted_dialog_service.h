#pragma once
// A dialog service for tests: it answers the program's dialogs from a script, in order, and
// records every question with its exact texts. A dialog that finds no answer, or an answer of
// the wrong kind (a file name for a message box, a button the message box does not offer),
// raises EDialogScript, so that a test sees an unexpected question as a failure.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "kit/dialog_service.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EDialogScript, Exception);

enum class TDialogKind { dkMessage, dkFile, dkInput, dkForm };

struct TDialogQuestion {
  TDialogKind Kind = TDialogKind::dkMessage;
  std::string Caption;  // message box caption, file dialog title, input box caption, form caption
  std::string Text;     // message box text, input box prompt, the form's stored name
  TMsgDlgType MessageType = TMsgDlgType::mtCustom;
  TMsgDlgButtons Buttons;
  TFileDialogRequest File;   // the file dialog's request as it was asked
  std::string DefaultValue;  // the input box's text before the answer
};

class TScriptedDialogService : public IDialogService {
public:
  // Answers, taken in the order given.
  void AnswerMessage(TModalResult result);
  // filterIndex 0 keeps the filter the dialog was opened with.
  void AnswerFile(std::string fileName, int filterIndex = 0);
  void AnswerInput(std::string text);
  // A form shown modally is shown for real; once it is on the screen, act reads it and ends it
  // as the user would (a button with a modal result). A form that act leaves open is closed.
  void AnswerForm(std::function<void(TForm&)> act);
  // Closes whatever dialog comes without OK (mrCancel for a message box).
  void AnswerCancel();

  const std::vector<TDialogQuestion>& Questions() const { return questions_; }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override;
  bool ExecuteFileDialog(TFileDialogRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  TModalResult ShowModalForm(TForm& form) override;

private:
  struct Answer {
    bool cancel = false;
    TDialogKind kind = TDialogKind::dkMessage;
    TModalResult result = mrNone;
    std::string text;
    int filterIndex = 0;
    std::function<void(TForm&)> act;
  };

  // Records the question and takes the next answer; raises when it does not fit.
  Answer Next(TDialogQuestion question);

  std::deque<Answer> answers_;
  std::vector<TDialogQuestion> questions_;
};

}  // namespace tsq
