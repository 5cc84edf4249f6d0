/*
 * Keeps a pointer to the dialog service in use, at first the GTK one, and lets an override swap it
 * for a while. The GTK service runs each dialog under a TDialogShowing, which counts it as open
 * until the call returns.
 */
#include "kit/dialog_service.h"

#include "kit/dialog_showing.h"
#include "kit/form.h"
#include "kit/gtk_file_chooser.h"
#include "kit/gtk_input_dialog.h"
#include "kit/gtk_message_dialog.h"

namespace tsq {
namespace {

class TGtkDialogService : public IDialogService {
public:
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    const TDialogShowing showing;
    return ShowGtkMessageDialog(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override {
    const TDialogShowing showing;
    return RunGtkFileDialog(request);
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    const TDialogShowing showing;
    return RunGtkInputDialog(caption, prompt, value);
  }
};

TGtkDialogService gtkService;
IDialogService* current = &gtkService;

}  // namespace

TModalResult IDialogService::ShowModalForm(TForm& form) { return form.ShowModal(); }

IDialogService& DialogService() { return *current; }

IDialogService& GtkDialogService() { return gtkService; }

// The service is not owned and must outlive the override. Nested overrides have to end in reverse
// order, as each puts back the pointer it found.
TDialogServiceOverride::TDialogServiceOverride(IDialogService& service) : previous_(current) { current = &service; }

TDialogServiceOverride::~TDialogServiceOverride() { current = previous_; }

}  // namespace tsq
