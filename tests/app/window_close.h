#pragma once
// What black-box tests ask of the X server directly: a window closed as a window manager's close
// button does, and the windows a program shows.
#include <sys/types.h>

#include <string>

namespace tsq::test {

// The ids (as xdotool prints them, one a line) of the viewable windows of the process pid whose
// whole title matches the extended regular expression. A window that goes while the windows are
// walked is simply not there (xdotool's own search fails on it). Empty, with a failure of the
// test, when the display cannot be reached.
std::string VisibleWindowsOf(pid_t pid, const std::string& title);

// Sends WM_DELETE_WINDOW to the window with this id (as xdotool prints it); false when the
// display or the window could not be reached.
bool CloseWindow(const std::string& window);

// Asks the window manager to close the window with this id, as a taskbar or pager does; the
// manager then sends the window its close request, as for Alt+F4 or its close button. False when
// the display could not be reached.
bool AskWindowManagerToClose(const std::string& window);

}  // namespace tsq::test
