#pragma once
// Every display test fails on a warning or critical that GLib, GDK or GTK print: such a message
// shows a fault (a call GTK refused, a widget in the wrong state) even when the test's own
// checks pass. The check is installed in every test binary that links this file.
#include <string>

namespace tsq::test {

// While it lives, a warning whose text contains the given part is expected (a test that
// provokes one on purpose): it is printed but fails no test.
class TExpectedLogMessage {
public:
  explicit TExpectedLogMessage(std::string part);
  ~TExpectedLogMessage();
  TExpectedLogMessage(const TExpectedLogMessage&) = delete;
  TExpectedLogMessage& operator=(const TExpectedLogMessage&) = delete;

  // How often it came.
  int Seen() const;

private:
  friend bool TakeExpected(const std::string& message);
  std::string part_;
  int seen_ = 0;
};

// The lines of a program's error output that are GLib, GDK or GTK warnings or criticals, for
// tests that run the program as a process of its own.
std::string GlibWarningsIn(const std::string& output);

}  // namespace tsq::test
