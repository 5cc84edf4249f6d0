#pragma once
// How the GUI thread waits for work of another thread (a synchronous render job, a picture
// being encoded): it serves its events as they arrive meanwhile, within a millisecond, so that
// the program keeps answering, and so that work that itself waits for the GUI thread (a
// synchronised call) can end. The GUI events are served by processGuiEvents; empty: the GUI
// dispatcher's ProcessPending.
#include <cstdint>
#include <functional>

#include "foundation/event.h"

namespace tsq {

// Serves the GUI events once.
void ServeGuiEvents(const std::function<void()>& processGuiEvents = {});

// Waits at most timeoutMs (INFINITE: without limit) through waitFor, which waits at most the
// milliseconds it is given, serving the GUI events between slices of a millisecond: a click or
// a timer is answered at once, and work queued before the awaited one that ends with a
// synchronised call into this thread goes on at once instead of holding everything up for the
// rest of the wait. Returns the first result other than a timeout, or a timeout once the time is
// up.
TWaitResult WaitServingGuiFor(const std::function<TWaitResult(std::uint32_t)>& waitFor, std::uint32_t timeoutMs,
                              const std::function<void()>& processGuiEvents = {});

// GUI thread: waits without limit until event is set, serving the GUI events meanwhile.
void WaitServingGui(TEvent& event, const std::function<void()>& processGuiEvents = {});

// GUI thread: runs work on a thread of its own, at the background priority, and returns once it
// has ended, serving the GUI events meanwhile; raises work's exception. For work that needs no GL
// and must not hold up either the GUI thread or the render thread (encoding a large picture).
void RunBesideGui(const std::function<void()>& work, const std::function<void()>& processGuiEvents = {});

}  // namespace tsq
