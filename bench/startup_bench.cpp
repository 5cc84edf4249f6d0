// Start-up: from starting the program's process to its main window ("Tessolit") being mapped on
// the X server, against an empty GTK2 window program that also makes a GLX context current (the
// driver load any GL program pays), and an empty GTK2 window without GL. Each run watches the
// root window for top-level maps after the start, notes the first one (the preview window, made
// while the other forms are still being built) and the one of the window with the awaited
// title, then kills the process and reaps it. The programs take turns round by round.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/format.h"

namespace tsq::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class TStartWatch {
public:
  TStartWatch(std::string program, std::string title) : program_(std::move(program)), title_(std::move(title)) {
    if (access(program_.c_str(), X_OK) != 0) throw Exception("not built: " + program_);
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw Exception("start-up benchmark: no X display");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~TStartWatch() {
    if (display_) XCloseDisplay(display_);
  }

  // One start: fork, exec, wait for the titled window's map, kill, reap.
  void Run() {
    Drain();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw Exception("start-up benchmark: fork failed");
    if (pid == 0) {
      execl(program_.c_str(), program_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    double firstMs = -1;
    const bool mapped = WaitForTitledMap(pid, start, firstMs);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (!mapped) throw Exception("start-up benchmark: no window \"" + title_ + "\" mapped by " + program_);
    titledMs_.push_back(ms);
    firstMs_.push_back(firstMs);
    cpuMs_.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  }

  const std::vector<double>& TitledMs() const { return titledMs_; }
  double MedianTitledMs() const { return Median(titledMs_); }
  double MedianFirstMs() const { return Median(firstMs_); }
  // The processor time the process used until it was killed, which a busy machine stretches less.
  double MedianCpuMs() const { return Median(cpuMs_); }

private:
  // Events of an earlier run's windows must not count for this one.
  void Drain() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
  }

  bool HasTitle(Window window) {
    char* name = nullptr;
    const bool same = XFetchName(display_, window, &name) && name && title_ == name;
    if (name) XFree(name);
    return same;
  }

  // The mapped window, or under a window manager the client inside the frame it mapped.
  bool MapsTitle(Window window) {
    if (HasTitle(window)) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) found = HasTitle(children[i]);
      if (children) XFree(children);
    }
    return found;
  }

  bool WaitForTitledMap(pid_t pid, Clock::time_point start, double& firstMs) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    XEvent event;
    while (Clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;  // ended before showing the window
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
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      if (firstMs < 0) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (MapsTitle(event.xmap.window)) return true;
    }
    return false;
  }

  std::string program_;
  std::string title_;
  Display* display_ = nullptr;
  std::vector<double> titledMs_, firstMs_, cpuMs_;
};

// The three programs' starts, round by round in turns, run once for every row. Further builds of
// the program (TSQ_BENCH_STARTUP_ALSO, paths separated by ':', each with its tsq.data beside it)
// take their turns in the same rounds, so that an earlier build is compared on the same machine
// at the same moment.
struct TStartupRuns {
  TStartWatch program, glWindow, gtkWindow;
  std::vector<std::unique_ptr<TStartWatch>> others;
  bool ran = false;

  explicit TStartupRuns(const std::string& dir)
      : program(dir + "tessolit", "Tessolit"),
        glWindow(dir + "tsq_bench_empty_gl_window", "empty GL"),
        gtkWindow(dir + "tsq_bench_empty_window", "empty") {
    for (const std::string& path : OtherBuilds()) others.push_back(std::make_unique<TStartWatch>(path, "Tessolit"));
  }

  static std::vector<std::string> OtherBuilds() {
    std::vector<std::string> paths;
    const char* text = std::getenv("TSQ_BENCH_STARTUP_ALSO");
    if (text == nullptr) return paths;
    std::string list = text;
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(':', start), list.size());
      if (end > start) paths.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return paths;
  }

  void RunOnce() {
    if (ran) return;
    ran = true;
    const char* roundsText = std::getenv("TSQ_BENCH_ROUNDS");
    const int rounds = SmokeRun() ? 1 : roundsText && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 7;
    std::vector<TStartWatch*> order{&program, &glWindow, &gtkWindow};
    for (const auto& other : others) order.push_back(other.get());
    for (int round = 0; round < rounds; ++round) {
      for (TStartWatch* watch : order) watch->Run();
      std::rotate(order.begin(), order.begin() + 1, order.end());
    }
  }

  TBenchFigures Against(const TStartWatch& ours, const TStartWatch& baseline) {
    RunOnce();
    const std::vector<double>& times = ours.TitledMs();
    return {ours.MedianTitledMs(), baseline.MedianTitledMs(), *std::min_element(times.begin(), times.end()),
            *std::max_element(times.begin(), times.end())};
  }
};

const TBenchRegistrar startup("start-up", [](std::vector<TBenchCase>& cases) {
  auto runs = std::make_shared<TStartupRuns>(BenchDir());
  TBenchCase gl{"start-up to main window \"Tessolit\" mapped", "—", nullptr, nullptr,
                "empty GTK2 window + GLX context current", 1.3};
  gl.goalIsRatio = true;
  gl.figures = [runs] { return runs->Against(runs->program, runs->glWindow); };
  gl.note = [runs] {
    return Format("first window (\"Preview\") mapped at %.0f ms, main window at %.0f ms (processor time %.0f ms); "
                  "GTK2 + GLX window %.0f ms (processor time %.0f ms); medians of %d starts each",
                  runs->program.MedianFirstMs(), runs->program.MedianTitledMs(), runs->program.MedianCpuMs(),
                  runs->glWindow.MedianTitledMs(), runs->glWindow.MedianCpuMs(),
                  static_cast<int>(runs->program.TitledMs().size()));
  };
  cases.push_back(std::move(gl));
  TBenchCase gtk{"start-up to main window \"Tessolit\" mapped", "—", nullptr, nullptr, "empty GTK2 window, no GL",
                 0};
  gtk.goalIsRatio = true;
  gtk.figures = [runs] { return runs->Against(runs->program, runs->gtkWindow); };
  cases.push_back(std::move(gtk));
  for (size_t i = 0; i < runs->others.size(); ++i) {
    const std::string path = TStartupRuns::OtherBuilds()[i];
    TBenchCase other{"start-up to main window \"Tessolit\" mapped, " + path, "—", nullptr, nullptr,
                     "empty GTK2 window + GLX context current", 0};
    other.goalIsRatio = true;
    other.figures = [runs, i] { return runs->Against(*runs->others[i], runs->glWindow); };
    other.note = [runs, i] {
      return Format("first window mapped at %.0f ms, main window at %.0f ms (processor time %.0f ms)",
                    runs->others[i]->MedianFirstMs(), runs->others[i]->MedianTitledMs(),
                    runs->others[i]->MedianCpuMs());
    };
    cases.push_back(std::move(other));
  }
});

}  // namespace
}  // namespace tsq::bench
