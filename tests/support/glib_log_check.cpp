/*
 * GLib warnings, criticals and errors become failures of the running test through a log writer
 * installed during static initialization. A test that provokes a message on purpose keeps a
 * TExpectedLogMessage alive meanwhile, and messages containing its text are counted there instead
 * of failing. The list of these objects is shared and guarded by one mutex. For output captured as
 * text, GlibWarningsIn picks out the matching lines.
 */
#include "tests/support/glib_log_check.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <vector>

namespace tsq::test {

bool TakeExpected(const std::string& message);

namespace {

// A local static is built on first use, so the mutex and the list exist even if a message arrives
// during static initialization.
std::mutex& ExpectedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<TExpectedLogMessage*>& Expected() {
  static std::vector<TExpectedLogMessage*> expected;
  return expected;
}

// The value is a set of bits, so the gravest is tested first.
const char* LevelName(GLogLevelFlags level) {
  if (level & G_LOG_LEVEL_ERROR) return "error";
  if (level & G_LOG_LEVEL_CRITICAL) return "critical";
  return "warning";
}

std::string FieldText(const GLogField& field) {
  const auto* text = static_cast<const char*>(field.value);
  // A negative length means that the text ends at a NUL; otherwise it is exactly that many bytes.
  return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

// GTK's messages (g_warning, g_critical, g_return_if_fail) arrive here through GLib's default
// handler, as do structured ones; they are printed as usual, and fail the test that runs.
GLogWriterOutput FailTheTest(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    std::string domain = "?";
    std::string message;
    for (gsize i = 0; i < count; ++i) {
      if (std::string(fields[i].key) == "GLIB_DOMAIN") domain = FieldText(fields[i]);
      if (std::string(fields[i].key) == "MESSAGE") message = FieldText(fields[i]);
    }
    if (!TakeExpected(message)) ADD_FAILURE() << domain << " " << LevelName(level) << ": " << message;
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

// Before any test and before GTK starts: GLib takes one writer per process, set before the
// first message.
[[maybe_unused]] const bool kInstalled = (g_log_set_writer_func(&FailTheTest, nullptr, nullptr), true);

}  // namespace

bool TakeExpected(const std::string& message) {
  std::lock_guard lock(ExpectedMutex());
  // The first match in order of registration takes the message, so of two objects with the same
  // text only the older one counts it.
  for (TExpectedLogMessage* expected : Expected())
    if (message.find(expected->part_) != std::string::npos) {
      ++expected->seen_;
      return true;
    }
  return false;
}

TExpectedLogMessage::TExpectedLogMessage(std::string part) : part_(std::move(part)) {
  std::lock_guard lock(ExpectedMutex());
  // The list keeps the object's address, which the destructor must remove before the object is
  // gone.
  Expected().push_back(this);
}

TExpectedLogMessage::~TExpectedLogMessage() {
  std::lock_guard lock(ExpectedMutex());
  auto& expected = Expected();
  expected.erase(std::find(expected.begin(), expected.end(), this));
}

int TExpectedLogMessage::Seen() const {
  std::lock_guard lock(ExpectedMutex());
  return seen_;
}

std::string GlibWarningsIn(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  std::string found;
  while (std::getline(lines, line))
    if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos)
      found += line + "\n";
  return found;
}

}  // namespace tsq::test
