#pragma once
// The program's dialogs as the screen shows them, for tests that act in them.
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace tsq::test {

// The top-level window with this title, other than the main window, that is on the screen
// (mapped, and framed and placed under a window manager); nullptr for none.
GtkWidget* ShownDialog(const std::string& title);

}  // namespace tsq::test
