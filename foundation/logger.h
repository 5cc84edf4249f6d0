#pragma once
// The process-wide log. Every entry has a level, a sender text and a message; the logger stamps it
// with the current time and hands it, in the calling thread and under one lock, to the consumers
// registered for its level.
#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/date_time.h"
#include "foundation/format.h"

namespace tsq {

enum class TutlLogLevel { llDebug, llInfo, llWarning, llError };

constexpr int kLogLevelCount = 4;

// "Debug", "Info", "Warning", "Error": the level names, indexed by level.
const char* LogLevelName(TutlLogLevel level) noexcept;

// A set of log levels.
class TutlLogLevels {
public:
  constexpr TutlLogLevels() = default;
  constexpr TutlLogLevels(TutlLogLevel level) : bits_(Bit(level)) {}
  constexpr TutlLogLevels(std::initializer_list<TutlLogLevel> levels) {
    for (TutlLogLevel level : levels) bits_ |= Bit(level);
  }

  constexpr bool Contains(TutlLogLevel level) const { return (bits_ & Bit(level)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TutlLogLevels operator|(TutlLogLevels other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const TutlLogLevels&) const = default;

private:
  static constexpr uint8_t Bit(TutlLogLevel level) { return static_cast<uint8_t>(1u << static_cast<int>(level)); }
  static constexpr TutlLogLevels FromBits(uint8_t bits) {
    TutlLogLevels levels;
    levels.bits_ = bits;
    return levels;
  }
  uint8_t bits_ = 0;
};

constexpr TutlLogLevels kAllLogLevels{TutlLogLevel::llDebug, TutlLogLevel::llInfo, TutlLogLevel::llWarning,
                                      TutlLogLevel::llError};

class TutlLogger;

class IutlLogConsumer {
public:
  virtual ~IutlLogConsumer() = default;
  virtual void WriteLog(TutlLogger& logger, TutlLogLevel level, const std::string& sender,
                        const std::string& message, TDateTime time) = 0;
};

// "Class[0x0000ABCD12345678]": the class name without our namespace and the address in 16 digits.
std::string ObjectSenderText(const std::type_info& type, const void* address);

template <typename T>
std::string LogSenderText(const T* sender) {
  if (sender == nullptr) return {};
  if constexpr (std::is_polymorphic_v<T>)
    return ObjectSenderText(typeid(*sender), dynamic_cast<const void*>(sender));
  else
    return ObjectSenderText(typeid(T), sender);
}
inline std::string LogSenderText(std::nullptr_t) { return {}; }

class TutlLogger {
public:
  TutlLogger() = default;
  ~TutlLogger();
  TutlLogger(const TutlLogger&) = delete;
  TutlLogger& operator=(const TutlLogger&) = delete;

  // Adds the consumer to each chosen level it is not yet in. A consumer registered for llDebug is
  // greeted alone with "Attached to Logger", so that a log file starts with that line.
  void RegisterConsumer(IutlLogConsumer* consumer, TutlLogLevels levels);
  void UnregisterConsumer(IutlLogConsumer* consumer, TutlLogLevels levels);

  // sender is an object pointer (its class and address become the sender text) or nullptr.
  // Without arguments fmt is the message itself, so a "%" in it reaches the log unchanged.
  template <typename Sender, typename... Args>
  void Log(TutlLogLevel level, Sender sender, std::string_view fmt, const Args&... args) {
    static_assert(std::is_pointer_v<Sender> || std::is_null_pointer_v<Sender>, "the sender is an object pointer");
    LogText(level, LogSenderText(sender), fmt, args...);
  }

  template <typename... Args>
  void LogText(TutlLogLevel level, const std::string& sender, std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0)
      Deliver(level, sender, std::string(fmt));
    else
      Deliver(level, sender, Format(fmt, args...));
  }

  template <typename Sender, typename... Args>
  void Debug(Sender sender, std::string_view fmt, const Args&... args) {
    Log(TutlLogLevel::llDebug, sender, fmt, args...);
  }
  template <typename Sender, typename... Args>
  void Error(Sender sender, std::string_view fmt, const Args&... args) {
    Log(TutlLogLevel::llError, sender, fmt, args...);
  }
  template <typename... Args>
  void ErrorText(const std::string& sender, std::string_view fmt, const Args&... args) {
    LogText(TutlLogLevel::llError, sender, fmt, args...);
  }

  // Logs at error level msg with a report of e (class, message, thread and back trace) or, for
  // nullptr, msg directly followed by "no Exception passed".
  template <typename Sender>
  void ErrorException(Sender sender, const std::string& msg, const std::exception* e) {
    Log(TutlLogLevel::llError, sender, ExceptionReport(msg, e));
  }

  // The report text that ErrorException logs.
  static std::string ExceptionReport(const std::string& msg, const std::exception* e);

  // The consumers of one level, in the order of registration.
  std::vector<IutlLogConsumer*> Consumers(TutlLogLevel level);

private:
  void Deliver(TutlLogLevel level, const std::string& sender, const std::string& message);

  TCriticalSection lock_;
  std::array<std::vector<IutlLogConsumer*>, kLogLevelCount> consumers_;
};

// The process-wide logger, created on the first call.
TutlLogger& Logger();

}  // namespace tsq
