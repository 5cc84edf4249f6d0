#pragma once
// The time one of the program's dialogs is open (a message box, a file dialog, an input box, a
// form shown modally). A tooltip shown when it opens goes, and none shows until it has closed: a
// tooltip stays above every window, the dialog included, and the pointer that raised it no
// longer reaches the window that would take it away.
namespace tsq {

class TDialogShowing {
public:
  TDialogShowing();
  ~TDialogShowing();
  TDialogShowing(const TDialogShowing&) = delete;
  TDialogShowing& operator=(const TDialogShowing&) = delete;

  // Whether a dialog of the program is open now.
  static bool Active();
};

}  // namespace tsq
