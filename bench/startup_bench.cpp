// Start-up: from starting the program's process to its main window being mapped on the X
// server, against an empty GTK2 window program started the same way. Each run watches the root
// window for the first top-level window that gets mapped after the start, then kills the process
// and reaps it; the ratio covers the whole run, the note gives start-to-map alone.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/format.h"

namespace tsq::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::string BenchDir() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw Exception("cannot find the benchmark's own executable");
  std::string dir(path, static_cast<size_t>(length));
  return dir.substr(0, dir.rfind('/') + 1);
}

class TStartWatch {
public:
  explicit TStartWatch(std::string program) : program_(std::move(program)) {
    if (access(program_.c_str(), X_OK) != 0) throw Exception("not built: " + program_);
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw Exception("start-up benchmark: no X display");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~TStartWatch() {
    if (display_) XCloseDisplay(display_);
  }

  // One start: fork, exec, wait for the first top-level map, kill, reap.
  void Run() {
    Drain();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw Exception("start-up benchmark: fork failed");
    if (pid == 0) {
      execl(program_.c_str(), program_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const bool mapped = WaitForMap(pid);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (!mapped) throw Exception("start-up benchmark: no window mapped by " + program_);
    startToMap_.push_back(ms);
    cpu_.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  }

  double MedianMs() const { return Median(startToMap_); }
  // The processor time the process used until it was killed, which a busy machine stretches less.
  double MedianCpuMs() const { return Median(cpu_); }

private:
  static double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

  // Events of an earlier run's windows must not count for this one.
  void Drain() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
  }

  bool WaitForMap(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    XEvent event;
    while (Clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;  // ended before showing a window
      if (!XPending(display_)) {
        // Wakes on the X connection, or every few milliseconds to look at the child.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display_), &readable);
        timeval wait{0, 5000};
        select(ConnectionNumber(display_) + 1, &readable, nullptr, nullptr, &wait);
        continue;
      }
      XNextEvent(display_, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return true;
    }
    return false;
  }

  std::string program_;
  Display* display_ = nullptr;
  std::vector<double> startToMap_;
  std::vector<double> cpu_;
};

const TBenchRegistrar startup("start-up", [](std::vector<TBenchCase>& cases) {
  const std::string dir = BenchDir();
  auto ours = std::make_shared<TStartWatch>(dir + "tessolit");
  auto baseline = std::make_shared<TStartWatch>(dir + "tsq_bench_empty_window");
  cases.push_back({"start-up to main window mapped", "—", [ours] { ours->Run(); }, [baseline] { baseline->Run(); },
                   "empty GTK2 window program", 1.5, [ours, baseline] {
                     const double ms = ours->MedianMs();
                     return Format("start to window mapped %.0f ms (goal under 300 ms%s; processor time %.0f ms), "
                                   "empty GTK2 window %.0f ms (processor time %.0f ms)",
                                   ms, ms < 300 ? "" : ", missed", ours->MedianCpuMs(), baseline->MedianMs(),
                                   baseline->MedianCpuMs());
                   }});
});

}  // namespace
}  // namespace tsq::bench
