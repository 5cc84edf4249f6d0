#pragma once
// What the black-box tests use to drive the real program from outside: real key presses through
// xdotool and small waits that poll instead of sleeping blind.
#include <functional>
#include <string>

#include "tests/support/command_output.h"

#include "tests/support/poll_until.h"

namespace tsq::test {

// Standard output of a shell command (the tests' own fixed commands only).

// Polls until condition holds, at most timeoutMs (by default a generous bound against hanging).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kPollBoundMs);

// Real key presses (XTEST) go to the window with the keyboard focus, and GTK hands them on to
// the menu or modal dialog that holds its grab, in the order they were pressed.
bool Keys(const std::string& window, const std::string& keys);

// Types into the focused entry of a file chooser.
bool TypePath(const std::string& window, const std::string& path);

class TProgramRun;

// Whether the program has handled every key and request it was sent before, so that what they
// would show (an error, a second message) is there to be looked for: Ctrl+O, pressed after them
// into the main window, is handled after them, and its answer (the project chooser, or first the
// question whether to drop the changes) is a window to wait for; Escape closes it again, which
// changes nothing. A window titled `stop` (a modal message, which takes the keys itself) ends the
// wait at once and is left for the caller to find.
bool HandledKeysSoFar(TProgramRun& run, const std::string& window, const std::string& stop = "Error");

}  // namespace tsq::test
