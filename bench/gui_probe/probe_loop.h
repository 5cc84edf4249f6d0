#pragma once
// The probe's hold on the program's main loop: running it until a state is reached or for a
// time, and the two things measured in it, the longest gap between the ticks of a 1 ms timer
// (the longest time a click would have waited for the GUI thread) and a user who zooms the
// preview meanwhile.
#include <chrono>
#include <functional>

namespace tsq {
class TItem2D;
}

namespace tsq::bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);
// The processor time the whole process has used (every thread of it), in ms.
double ProcessCpuMs();

// Runs the program's main loop (events, timers, the render thread's continuations, the idle
// handler that draws the preview) until done holds; a long grace guards against a hang only.
void RunLoopUntil(const std::function<bool()>& done);
void RunLoopFor(double ms);

bool Settled(const TItem2D& item);
// Every 2D item of the list settled and every deleted item freed.
bool AllSettled();
// Runs the loop until item has its result and the preview has drawn it.
void SettleShown(const TItem2D& item);
// Lets the last frames and continuations pass.
void SettleWindow();
// Runs the main loop until the program has done what it prepares while it idles after its
// windows show, as a user's first step comes later; returns the longest gap meanwhile, in ms.
double SettleStartUp();

// The longest time between two ticks of a 1 ms timer while it runs.
class TGapWatch {
public:
  TGapWatch();
  ~TGapWatch();
  TGapWatch(const TGapWatch&) = delete;
  TGapWatch& operator=(const TGapWatch&) = delete;
  double LongestMs() const;

private:
  static int Tick(void* self);

  unsigned source_ = 0;
  Clock::time_point last_ = Clock::now();
  double longestMs_ = 0;
};

// A user looking closer while the result is on its way: a wheel notch over the preview every
// 100 ms, in and out by turns, so that the preview has a frame to draw all the while.
class TZoomingUser {
public:
  TZoomingUser();
  ~TZoomingUser();
  TZoomingUser(const TZoomingUser&) = delete;
  TZoomingUser& operator=(const TZoomingUser&) = delete;

private:
  static int Step(void* self);

  unsigned source_ = 0;
  bool in_ = true;
};

}  // namespace tsq::bench
