#pragma once
// Waiting for a window manager to have handled everything the program asked of it so far. A
// manager answers requests (a new size, a raise) in its own time and in the order they came;
// asked afterwards to take from a window a state that it does not have, it answers by storing
// the window's states anew, and once that answer is in, every earlier request has had its answer
// too. Without a manager
// nobody answers: the X server's own round trip is all there is to wait for.
typedef struct _GdkDrawable GdkWindow;  // as GDK 2 declares it

namespace tsq::test {

// Whether a window manager manages the screen of window.
bool WindowManagerRunning(GdkWindow* window);

// Waits until the window manager has handled every request made before the call, with the
// events its answers brought handled too; false when it did not answer within timeoutMs.
bool AwaitWindowManagerRoundTrip(GdkWindow* window, int timeoutMs = 10000);

}  // namespace tsq::test
