#pragma once
// A log consumer for tests: keeps every entry of the chosen levels while it exists.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/logger.h"

namespace tsq::test {

class TLogRecorder : public IutlLogConsumer {
public:
  explicit TLogRecorder(TutlLogLevels levels = kAllLogLevels) : levels_(levels) {
    Logger().RegisterConsumer(this, levels_);
  }
  ~TLogRecorder() override { Logger().UnregisterConsumer(this, levels_); }

  void WriteLog(TutlLogger&, TutlLogLevel level, const std::string&, const std::string& message, TDateTime) override {
    if (message == "Attached to Logger") return;  // the greeting of every debug consumer
    std::lock_guard lock(mutex_);
    entries_.push_back({level, message});
  }
  // The entries whose message holds text.
  std::vector<std::string> Matching(const std::string& text, TutlLogLevel level) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const auto& [l, message] : entries_)
      if (l == level && message.find(text) != std::string::npos) found.push_back(message);
    return found;
  }
  std::vector<std::string> Messages(TutlLogLevel level) { return Matching("", level); }

private:
  TutlLogLevels levels_;
  std::mutex mutex_;
  std::vector<std::pair<TutlLogLevel, std::string>> entries_;
};

}  // namespace tsq::test
