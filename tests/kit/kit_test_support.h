#pragma once
// Shared pieces of the toolkit tests: a fixture that opens the widget set on the test display and
// collects the exceptions that callbacks let through, a bounded wait on the main loop, and events
// sent through the X server to a control's window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/control.h"
#include "tests/support/kit/process_until.h"

namespace tsq::test {

class KitTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<std::string> callbackExceptions_;
};

// Queues a button press and release at (x, y) of the control.
void SendClick(TControl& control, int x, int y, unsigned button = 1);
// Sends a key press and release of the GDK key value to the X window of the control's form.
void SendKey(TControl& control, unsigned keyval);

}  // namespace tsq::test
