#pragma once
// The log consumer that writes one text line per entry to a log file.
#include <memory>
#include <string>

#include "foundation/interface_no_ref_count.h"
#include "foundation/logger.h"
#include "foundation/stream.h"

namespace tsq {

class TutlFileLogger : public TutlInterfaceNoRefCount, public IutlLogConsumer {
public:
  // With append and an existing file the log goes on at its end; otherwise the file is deleted and
  // created anew, read-only for everyone. When that fails the logger writes nothing, and says so on
  // the log and on stderr (at start-up no consumer would see it).
  TutlFileLogger(const std::string& fileName, bool append);
  ~TutlFileLogger() override;

  // "hh:nn:ss.zzz LEVEL     sender: message", or without sender "hh:nn:ss.zzz LEVEL     message".
  void WriteLog(TutlLogger& logger, TutlLogLevel level, const std::string& sender, const std::string& message,
                TDateTime time) override;

  static std::string FormatLine(TutlLogLevel level, const std::string& sender, const std::string& message,
                                TDateTime time);

  bool AutoFlush() const { return autoFlush_; }
  void SetAutoFlush(bool value) { autoFlush_ = value; }
  // Puts every line written so far on the storage device (for lines written without AutoFlush).
  void Flush();
  // Whether the log file is open.
  bool HasStream() const { return stream_ != nullptr; }

private:
  void OpenStream(const std::string& fileName, bool append);

  std::unique_ptr<TFileStream> stream_;
  bool autoFlush_ = true;
};

}  // namespace tsq
