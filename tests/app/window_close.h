#pragma once
// Closes a window as a window manager's close button does, for black-box tests.
#include <string>

namespace tsq::test {

// Sends WM_DELETE_WINDOW to the window with this id (as xdotool prints it); false when the
// display or the window could not be reached.
bool CloseWindow(const std::string& window);

}  // namespace tsq::test
