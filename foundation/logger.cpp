#include "foundation/logger.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/exception.h"
#include "foundation/log_back_trace.h"
#include "foundation/thread_util.h"

namespace tsq {

namespace {

constexpr const char* kLogLevelNames[kLogLevelCount] = {"Debug", "Info", "Warning", "Error"};

std::string DemangledClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Every class of the program lives in tsq; the namespace would only lengthen each line.
  const std::string ns = "tsq::";
  for (size_t at = name.find(ns); at != std::string::npos; at = name.find(ns, at)) name.erase(at, ns.size());
  return name;
}

std::string ExceptionMessage(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

// Freed at exit; a log call made after that gets a fresh logger instead of a dead one.
struct LoggerHolder {
  std::atomic<TutlLogger*> logger{nullptr};
  std::mutex creation;
  ~LoggerHolder() { delete logger.exchange(nullptr); }
};
LoggerHolder loggerHolder;

}  // namespace

const char* LogLevelName(TutlLogLevel level) noexcept {
  auto index = static_cast<size_t>(level);
  return index < kLogLevelCount ? kLogLevelNames[index] : "";
}

std::string ObjectSenderText(const std::type_info& type, const void* address) {
  return Format("%s[0x%016X]", DemangledClassName(type), reinterpret_cast<uintptr_t>(address));
}

TutlLogger::~TutlLogger() {
  CriticalSectionGuard guard(lock_);
  for (auto& list : consumers_) list.clear();
}

void TutlLogger::RegisterConsumer(IutlLogConsumer* consumer, TutlLogLevels levels) {
  if (consumer == nullptr) return;
  {
    CriticalSectionGuard guard(lock_);
    for (int i = 0; i < kLogLevelCount; ++i) {
      auto& list = consumers_[i];
      if (levels.Contains(static_cast<TutlLogLevel>(i)) && std::find(list.begin(), list.end(), consumer) == list.end())
        list.push_back(consumer);
    }
  }
  if (levels.Contains(TutlLogLevel::llDebug))
    consumer->WriteLog(*this, TutlLogLevel::llDebug, "System", "Attached to Logger", Now());
}

void TutlLogger::UnregisterConsumer(IutlLogConsumer* consumer, TutlLogLevels levels) {
  CriticalSectionGuard guard(lock_);
  for (int i = 0; i < kLogLevelCount; ++i) {
    auto& list = consumers_[i];
    if (levels.Contains(static_cast<TutlLogLevel>(i)))
      list.erase(std::remove(list.begin(), list.end(), consumer), list.end());
  }
}

std::vector<IutlLogConsumer*> TutlLogger::Consumers(TutlLogLevel level) {
  CriticalSectionGuard guard(lock_);
  return consumers_[static_cast<size_t>(level)];
}

void TutlLogger::Deliver(TutlLogLevel level, const std::string& sender, const std::string& message) {
  TDateTime time = Now();
  CriticalSectionGuard guard(lock_);
  const auto& list = consumers_[static_cast<size_t>(level)];
  // A consumer may unregister itself or another one (the lock is recursive) while it is called:
  // walk a copy, and skip whoever has left meanwhile.
  const std::vector<IutlLogConsumer*> snapshot = list;
  for (IutlLogConsumer* consumer : snapshot)
    if (std::find(list.begin(), list.end(), consumer) != list.end())
      consumer->WriteLog(*this, level, sender, message, time);
}

std::string TutlLogger::ExceptionReport(const std::string& msg, const std::exception* e) {
  std::vector<void*> frames = CaptureBackTrace(1);
  std::string report = msg;
  size_t firstFrame = 0;
  if (e != nullptr) {
    report += "\n  Exception: " + std::string(ExceptionClassName(*e));
    report += "\n  Message:   " + ExceptionMessage(*e);
    report += "\n  Thread:    " + std::to_string(GetCurrentThreadId());
    report += "\n  StackTrace:";
    // The place that reports the exception stands in for the place that raised it.
    report += "\n    " + (frames.empty() ? std::string("??") : BackTraceText(frames[0]));
    firstFrame = 1;
  } else {
    report += "no Exception passed";
  }
  // Outside an exception handler there is no exception's stack to show.
  if (std::current_exception())
    for (size_t i = firstFrame; i < frames.size(); ++i) report += "\n    " + BackTraceText(frames[i]);
  return report;
}

TutlLogger& Logger() {
  // Start-up makes the first call before other threads run; the guard only spares a program (or a
  // test) that logs first from two threads at once a second logger.
  if (TutlLogger* logger = loggerHolder.logger.load(std::memory_order_acquire)) return *logger;
  std::lock_guard guard(loggerHolder.creation);
  if (loggerHolder.logger.load() == nullptr) loggerHolder.logger.store(new TutlLogger(), std::memory_order_release);
  return *loggerHolder.logger.load();
}

}  // namespace tsq
