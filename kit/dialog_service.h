#pragma once
// Every modal dialog of the program (message boxes, file dialogs, input boxes, and forms of its
// own shown modally, such as text viewers) is asked through one service. The program's service shows GTK dialogs; a test puts a scripted one in its place
// for a while, which answers from a script and records each question.
#include <string>

#include "kit/file_dialog_request.h"
#include "kit/message_dialog_kind.h"
#include "kit/modal_result.h"

namespace tsq {

class TForm;

class IDialogService {
public:
  virtual ~IDialogService() = default;

  // The modal result of the button pressed; mrCancel when the dialog was closed without one.
  virtual TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                                  TMsgDlgButtons buttons) = 0;
  // True on OK, with the request's FileName and FilterIndex set to the choice; false (the
  // request unchanged) on Cancel.
  virtual bool ExecuteFileDialog(TFileDialogRequest& request) = 0;
  // True on OK with value set to the text entered; false (value unchanged) on Cancel.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // Shows one of the program's forms modally; its modal result. The GTK service just runs the
  // form's ShowModal.
  virtual TModalResult ShowModalForm(TForm& form);
};

// The service in use: the GTK dialogs unless a TDialogServiceOverride is in place.
IDialogService& DialogService();
// The program's own service, which shows GTK dialogs, whatever is in place.
IDialogService& GtkDialogService();

// Puts a service in place of the current one for the lifetime of this object.
class TDialogServiceOverride {
public:
  explicit TDialogServiceOverride(IDialogService& service);
  ~TDialogServiceOverride();
  TDialogServiceOverride(const TDialogServiceOverride&) = delete;
  TDialogServiceOverride& operator=(const TDialogServiceOverride&) = delete;

private:
  IDialogService* previous_;
};

}  // namespace tsq
