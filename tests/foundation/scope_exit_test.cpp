#include "foundation/scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/logger.h"

namespace tsq {
namespace {

class ErrorLog : public IutlLogConsumer {
public:
  ErrorLog() { Logger().RegisterConsumer(this, TutlLogLevel::llError); }
  ~ErrorLog() override { Logger().UnregisterConsumer(this, TutlLogLevel::llError); }
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    messages.push_back(message);
  }
  std::vector<std::string> messages;
};

TEST(ScopeExitTest, TheCleanUpRunsOnceOnBothPathsAndTheErrorGoesOn) {
  int cleanUps = 0;
  { const TScopeExit count([&] { ++cleanUps; }); }
  EXPECT_EQ(cleanUps, 1);
  try {
    const TScopeExit count([&] { ++cleanUps; });
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "work failed");
  }
  EXPECT_EQ(cleanUps, 2);
}

TEST(ScopeExitTest, AFailingCleanUpOnTheNormalPathReachesTheCaller) {
  EXPECT_THROW({ const TScopeExit fail([] { throw std::runtime_error("clean-up failed"); }); }, std::runtime_error);
}

// A second exception cannot leave a destructor while the first unwinds: the first goes on and
// the second is logged, instead of ending the process.
TEST(ScopeExitTest, AFailingCleanUpWhileAnErrorUnwindsKeepsTheFirstAndLogsTheSecond) {
  ErrorLog log;
  try {
    const TScopeExit fail([] { throw std::logic_error("the unbind failed"); });
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "work failed");
  }
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_NE(log.messages[0].find("clean-up failed while an error was handled"), std::string::npos) << log.messages[0];
  EXPECT_NE(log.messages[0].find("the unbind failed"), std::string::npos) << log.messages[0];
}

// Within a handler that is itself cleaning up after an error, a guard's normal path is still
// the normal path: its clean-up's exception reaches the handler.
TEST(ScopeExitTest, InsideACatchBlockTheGuardsOwnScopeDecides) {
  try {
    throw std::runtime_error("first");
  } catch (const std::runtime_error&) {
    EXPECT_THROW({ const TScopeExit fail([] { throw std::logic_error("second"); }); }, std::logic_error);
  }
}

}  // namespace
}  // namespace tsq
