#pragma once
// Opening the GL library and letting its driver set up the X display takes tens of milliseconds
// (the driver is a large library, and its screen set-up compiles code), most of what any GL program
// pays before its first window. Started as the program starts, on a thread of its own, it runs
// while the GUI thread builds the first windows; the first context waits for it to end.
namespace tsq {

// Starts the opening for the widget set's display (initialised before); at most once.
void StartOpeningGLDriver();
// Returns once a started opening has ended (at once when none was started); while it waits, it
// resolves the GL entry points from the opened library. Whatever failed there fails again, and
// is reported, when the context opens the library itself.
void WaitForGLDriver();

}  // namespace tsq
