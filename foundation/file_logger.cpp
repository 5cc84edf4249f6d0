#include "foundation/file_logger.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "foundation/exception.h"

namespace tsq {

namespace {

constexpr uint32_t kLogFileRights = 0444;

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool FileExists(const std::string& fileName) {
  struct stat info {};
  return ::lstat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

TutlFileLogger::TutlFileLogger(const std::string& fileName, bool append) {
  try {
    OpenStream(fileName, append);
  } catch (const EStreamError& e) {
    stream_.reset();
    std::fprintf(stderr, "Logger: Could not open log file \"%s\": %s\n", fileName.c_str(), e.Message().c_str());
    Logger().ErrorText("Logger", "Could not open log file \"%s\"", fileName);
  }
  autoFlush_ = true;
}

TutlFileLogger::~TutlFileLogger() = default;

void TutlFileLogger::OpenStream(const std::string& fileName, bool append) {
  // Never through a symbolic link: a link planted under the log's name must not make us write
  // (or, with append, read) the file it points at.
  if (append && FileExists(fileName)) {
    stream_ = std::make_unique<TFileStream>(fileName, fmOpenReadWrite | fmNoFollow);
  } else {
    // Deleting first lets us replace our own read-only log of the last run; unlink removes a link
    // itself, never its target.
    ::unlink(fileName.c_str());
    stream_ = std::make_unique<TFileStream>(fileName, fmCreate | fmNoFollow, kLogFileRights);
  }
  stream_->Seek(0, TSeekOrigin::soEnd);
}

std::string TutlFileLogger::FormatLine(TutlLogLevel level, const std::string& sender, const std::string& message,
                                       TDateTime time) {
  std::string levelText = UpperCase(LogLevelName(level));
  if (sender.empty()) return Format("%s %-9s %s", TimeText(time), levelText, message);
  return Format("%s %-9s %s: %s", TimeText(time), levelText, sender, message);
}

void TutlFileLogger::WriteLog(TutlLogger& logger, TutlLogLevel level, const std::string& sender,
                              const std::string& message, TDateTime time) {
  if (!stream_) return;
  std::string line = FormatLine(level, sender, message, time) + '\n';
  // A failed write (a full disk) loses the line; logging goes on.
  stream_->Write(line.data(), static_cast<int64_t>(line.size()));
  if (autoFlush_) stream_->Flush();
}

void TutlFileLogger::Flush() {
  if (stream_) stream_->Flush();
}

}  // namespace tsq
