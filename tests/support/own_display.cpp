#include "tests/support/own_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/stop_child.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace fs = std::filesystem;
namespace {

// The launcher's mark on the environment: the display it started for this process.
constexpr const char* kOwnDisplayVariable = "TSQ_OWN_DISPLAY";
// Against a server or manager that hangs; either is up in well under a second.
constexpr auto kStartBound = std::chrono::seconds(60);

// Runs in a child between fork and exec: output to the log, and the child goes when its parent
// does, so that no server outlives a test that was killed.
void PrepareChild(const fs::path& log) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
}

std::string ReadLog(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The display number that Xvfb writes to the pipe once it takes connections; empty when it ends,
// or writes nothing until the deadline.
std::string ReadDisplayNumber(int pipe, std::chrono::steady_clock::time_point deadline) {
  std::string number;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd wait{pipe, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char c = 0;
    if (::read(pipe, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number += c;
  }
}

bool Exited(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The window a _NET_SUPPORTING_WM_CHECK property names; None when there is none.
Window CheckWindowOf(Display* display, Window window) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return named;
}

// A stale property names a window that is gone, or one that does not name itself.
bool ManagerAnnounced(Display* display) {
  const Window named = CheckWindowOf(display, DefaultRootWindow(display));
  if (named == None) return false;
  XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
  const bool valid = CheckWindowOf(display, named) == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  return valid;
}

// openbox announces itself before it has finished starting, and a window that asks to be shown
// meanwhile may never be: it stays unmapped, unframed and without the focus, and a test waits for
// it in vain. A window of the launcher's own asks until openbox frames it; from then on openbox
// handles every window's request.
bool ManagerFramesWindows(Display* display, std::chrono::steady_clock::time_point deadline) {
  const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, probe, StructureNotifyMask);
  bool framed = false;
  while (!framed && std::chrono::steady_clock::now() < deadline) {
    XMapWindow(display, probe);  // a request that came too early is asked again
    XFlush(display);
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    ::poll(&wait, 1, 200);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ReparentNotify && event.xreparent.window == probe) framed = true;
    }
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  return framed;
}

}  // namespace

bool WindowManagerRuns(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) return false;
  const bool runs = ManagerAnnounced(display);
  XCloseDisplay(display);
  return runs;
}

TOwnDisplay::TOwnDisplay(TDesktopManager manager, std::string screen) : screen_(std::move(screen)) {
  const char* current = std::getenv("DISPLAY");
  const char* launcherDisplay = std::getenv(kOwnDisplayVariable);
  if (current != nullptr && launcherDisplay != nullptr && std::string(current) == launcherDisplay &&
      screen_ == kUsualScreen &&
      WindowManagerRuns(current) == (manager == TDesktopManager::kOpenbox)) {
    name_ = current;
    return;
  }
  owned_ = true;
  if (current != nullptr) {
    previous_ = current;
    hadPrevious_ = true;
  }
  const fs::path folder = MakeTempFolder("tsq-display");
  if (folder.empty()) {
    failure_ = "no folder for the display's logs";
    return;
  }
  managerLog_ = folder / "manager.log";
  if (!StartServer() || (manager == TDesktopManager::kOpenbox && !StartManager())) Stop();
}

TOwnDisplay::~TOwnDisplay() { Stop(); }

bool TOwnDisplay::StartServer() {
  // Xvfb picks a free display number and writes it to the pipe once it takes connections.
  int fds[2];
  if (::pipe(fds) != 0) {
    failure_ = "no pipe for Xvfb";
    return false;
  }
  const fs::path log = managerLog_.parent_path() / "server.log";
  server_ = ::fork();
  if (server_ == 0) {
    ::close(fds[0]);
    PrepareChild(log);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = screen_ + "x24";
    // -noreset: the server would reset whenever its last client goes (the launcher's probes, a
    // test's window manager between runs), refusing whoever connects meanwhile.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  const std::string number = ReadDisplayNumber(fds[0], std::chrono::steady_clock::now() + kStartBound);
  ::close(fds[0]);
  if (server_ < 0 || number.empty()) {
    failure_ = "Xvfb did not start: " + ReadLog(log);
    return false;
  }
  name_ = ":" + number;
  ::setenv("DISPLAY", name_.c_str(), 1);
  return true;
}

bool TOwnDisplay::StartManager() {
  Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) {
    failure_ = "cannot connect to the own display " + name_;
    return false;
  }
  // Watched before the manager starts, so that its announcement cannot slip by unseen.
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  XSync(display, False);
  manager_ = ::fork();
  if (manager_ == 0) {
    PrepareChild(managerLog_);
    ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  bool ready = false;
  while (!(ready = ManagerAnnounced(display))) {
    if (manager_ > 0 && Exited(manager_)) manager_ = -1;
    if (manager_ < 0 || std::chrono::steady_clock::now() > deadline) break;
    // Wakes on the property change that announces the manager; the bound only lets a manager
    // that died be noticed.
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    ::poll(&wait, 1, 100);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
  if (ready && !ManagerFramesWindows(display, deadline)) {
    ready = false;
    failure_ = "openbox took the display " + name_ + " but frames no window: " + ReadLog(managerLog_);
  }
  XCloseDisplay(display);
  if (!ready && failure_.empty()) failure_ = "openbox did not take the display " + name_ + ": " + ReadLog(managerLog_);
  return ready;
}

void TOwnDisplay::Stop() {
  if (!owned_) return;
  owned_ = false;
  StopChild(manager_, "openbox");
  StopChild(server_, "Xvfb");
  if (hadPrevious_)
    ::setenv("DISPLAY", previous_.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
  std::error_code ignored;
  if (!managerLog_.empty()) fs::remove_all(managerLog_.parent_path(), ignored);
}

}  // namespace tsq::test
