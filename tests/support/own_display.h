#pragma once
// An X server of a test's own (Xvfb on a free display), optionally with a reparenting window
// manager (openbox) on it, as users have one. Nothing another test does can reach it: no window
// covers the test's windows, no menu grab of another test takes its pointer, no keystroke lands
// in another test's window. While the object lives, DISPLAY names the server.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tsq::test {

enum class TDesktopManager { kNone, kOpenbox };

inline constexpr const char* kUsualScreen = "1280x1024";

class TOwnDisplay {
public:
  // Starts the server and, with kOpenbox, the window manager, and returns once the manager
  // manages the screen. When the process already runs on a display of its own that has what is
  // asked for (the test launcher made it), that display is used as it is.
  // A screen other than the tests' usual 1280x1024 ("1024x768") always gets a server of its own.
  explicit TOwnDisplay(TDesktopManager manager, std::string screen = kUsualScreen);
  ~TOwnDisplay();
  TOwnDisplay(const TOwnDisplay&) = delete;
  TOwnDisplay& operator=(const TOwnDisplay&) = delete;

  bool Running() const { return failure_.empty(); }
  // Why the display or its manager did not come up; empty when it runs.
  const std::string& Failure() const { return failure_; }
  const std::string& Name() const { return name_; }

private:
  bool StartServer();
  bool StartManager();
  void Stop();

  std::string screen_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
  std::string previous_;
  bool hadPrevious_ = false;
  bool owned_ = false;
  std::filesystem::path managerLog_;
  std::string failure_;
};

// Whether a window manager that follows the desktop conventions manages the display now (it
// names its check window on the root window, and the window names itself).
bool WindowManagerRuns(const std::string& display);

}  // namespace tsq::test
