// A program whose display cannot be opened says so at the first refusal: it does not knock on
// the X server again and again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "kit/widget_set.h"

namespace tsq {
namespace {

// An X display that takes every connection and closes it at once, as a server does that refuses
// a client; it counts the connections.
class TRefusingDisplay {
public:
  TRefusingDisplay() {
    // Xlib tries the abstract socket of a local display first: no file is left behind.
    for (number_ = 4321; number_ < 4421; ++number_) {
      listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number_);
      path.copy(address.sun_path + 1, path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener_, 16) == 0) break;
      close(listener_);
      listener_ = -1;
    }
    if (listener_ >= 0) refuser_ = std::thread([this] { Refuse(); });
  }

  ~TRefusingDisplay() {
    if (listener_ < 0) return;
    shutdown(listener_, SHUT_RDWR);
    refuser_.join();
    close(listener_);
  }

  bool Listening() const { return listener_ >= 0; }
  std::string Name() const { return ":" + std::to_string(number_); }
  int Connections() const { return connections_.load(); }

private:
  void Refuse() {
    for (;;) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      ++connections_;
      close(client);
    }
  }

  int number_ = 0;
  int listener_ = -1;
  std::atomic<int> connections_{0};
  std::thread refuser_;
};

TEST(WidgetSet, ADisplayThatRefusesIsReportedAtTheFirstRefusal) {
  TRefusingDisplay display;
  ASSERT_TRUE(display.Listening()) << "no free display number for the refusing display";
  // A child of its own: this process may have opened the widget set already.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("DISPLAY", display.Name().c_str(), 1);
    int status = 2;
    try {
      InitializeWidgetSet();
    } catch (const EWidgetSetError& e) {
      status = std::string(e.Message()).find(display.Name()) != std::string::npos ? 0 : 3;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the display opened; 3: the message does not name the display";
  EXPECT_EQ(display.Connections(), 1);
}

}  // namespace
}  // namespace tsq
