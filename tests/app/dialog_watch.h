#pragma once
// The dialogs that the program shows modally, as a user meets them under a window manager: found
// by their title once on the screen, acted on once the manager has given them the keyboard
// focus, closed as the manager's close button does.
#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace tsq::test {

// The shown top-level window with this title other than the main window; nullptr for none.
GtkWidget* ShownDialog(const std::string& title);

// Closes a dialog as the window manager's close button does.
void CloseAsWindowManagerDoes(GtkWidget* dialog);

// What the user does in a dialog that has the focus. keys are pressed for real (xdotool's key
// names, "Down Down Return"), into whatever window has the focus; then act runs, if given (the
// input driver's clicks, which are handled when it returns).
struct TDialogAct {
  std::string keys;
  std::function<void()> act = {};
};

struct TDialogOutcome {
  bool focused = false;   // the dialog came and got the keyboard focus
  bool leftOpen = false;  // the program handled what the user did, and the dialog stayed open
};

// Runs open, which shows the dialog with this title modally, and acts in the dialog once it has
// the focus. A dialog that the act leaves open is closed, so that open returns.
TDialogOutcome ActInDialog(const std::string& title, const TDialogAct& what, const std::function<void()>& open);

}  // namespace tsq::test
