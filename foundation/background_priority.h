#pragma once
// Only the GUI thread answers the user; every other thread of the program works in the
// background: the render thread, the GL driver's rasterising threads that draw its jobs (Mesa's
// software driver runs one per processor), and the threads that encode pictures. At the same
// priority they take the processors from the GUI thread while a large job runs, and the GUI
// thread waits tens of milliseconds to run after each event. So they run at a lower priority; a
// processor nobody else needs they still get in full.
#include <sys/types.h>

namespace tsq {

// The niceness background threads get.
constexpr int kBackgroundNice = 5;

// Lowers the calling thread to the background priority.
void LowerOwnPriority();
// Lowers every thread of the process but guiThread (a kernel thread id) to the background
// priority; a thread that a lowered one starts later inherits it.
void LowerAllButGuiThread(pid_t guiThread);

}  // namespace tsq
