#include "probe_stacks.h"

#include <execinfo.h>
#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tsq::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxFrames = 64;
constexpr auto kResample = std::chrono::milliseconds(20);
constexpr auto kLook = std::chrono::milliseconds(2);

// Written by the GUI thread's signal handler, read by the watcher once the handler is done.
void* frames[kMaxFrames];
std::atomic<int> frameCount{0};
std::atomic<bool> taken{false};

void TakeStack(int) {
  frameCount.store(backtrace(frames, kMaxFrames));
  taken.store(true);
}

// What the kernel counted for the thread so far: its time on a processor and its time waiting
// for one, in nanoseconds.
struct TSchedule {
  int64_t runNs = 0, waitNs = 0;
};

TSchedule ScheduleOf(pid_t thread) {
  TSchedule schedule;
  const std::string path = "/proc/self/task/" + std::to_string(thread) + "/schedstat";
  if (FILE* file = std::fopen(path.c_str(), "r")) {
    long long run = 0, wait = 0;
    if (std::fscanf(file, "%lld %lld", &run, &wait) == 2) schedule = {run, wait};
    std::fclose(file);
  }
  return schedule;
}

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

struct TGuiStackWatch::TState {
  std::atomic<int64_t> lastTickUs{NowUs()};
  std::atomic<bool> stop{false};
  int64_t thresholdUs = 0;
  pthread_t gui = pthread_self();
  pid_t guiThread = gettid();
  guint source = 0;
  std::thread watcher;

  static gboolean Tick(gpointer data) {
    static_cast<TState*>(data)->lastTickUs.store(NowUs());
    return G_SOURCE_CONTINUE;
  }

  // Samples the stack during long gaps; the schedule tells whether the thread was held by its
  // own work, by a wait, or by waiting for a processor that others used.
  void Watch() {
    int64_t lastSampleUs = 0;
    TSchedule beforeGap = ScheduleOf(guiThread);
    while (!stop.load()) {
      std::this_thread::sleep_for(kLook);
      const int64_t now = NowUs(), tick = lastTickUs.load();
      const int64_t gapUs = now - tick;
      if (gapUs < kLook.count() * 1000 * 2) beforeGap = ScheduleOf(guiThread);
      if (gapUs < thresholdUs || (lastSampleUs > tick && now - lastSampleUs < kResample.count() * 1000)) continue;
      lastSampleUs = now;
      taken.store(false);
      pthread_kill(gui, SIGUSR2);
      for (int i = 0; i < 500 && !taken.load(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
      if (!taken.load()) continue;
      const TSchedule during = ScheduleOf(guiThread);
      std::fprintf(stderr, "--- GUI thread %.1f ms without a tick, %.1f ms of it running, %.1f ms waiting for a "
                   "processor:\n", gapUs / 1000.0, (during.runNs - beforeGap.runNs) / 1e6,
                   (during.waitNs - beforeGap.waitNs) / 1e6);
      backtrace_symbols_fd(frames, frameCount.load(), STDERR_FILENO);
    }
  }
};

TGuiStackWatch::TGuiStackWatch() {
  const char* threshold = std::getenv("TSQ_PROBE_STACKS");
  if (!threshold || std::atoi(threshold) <= 0) return;
  state_ = std::make_unique<TState>();
  state_->thresholdUs = int64_t{std::atoi(threshold)} * 1000;
  void* warmUp[1];
  backtrace(warmUp, 1);  // loads what backtrace needs before any signal can arrive
  struct sigaction action {};
  action.sa_handler = &TakeStack;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR2, &action, nullptr);
  state_->source = g_timeout_add(1, &TState::Tick, state_.get());
  state_->watcher = std::thread([state = state_.get()] { state->Watch(); });
}

TGuiStackWatch::~TGuiStackWatch() {
  if (!state_) return;
  state_->stop.store(true);
  state_->watcher.join();
  g_source_remove(state_->source);
}

}  // namespace tsq::bench
