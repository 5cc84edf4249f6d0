#include "foundation/stream_reader.h"

#include <cstring>

#include "foundation/exceptions.h"

namespace tsq {

namespace {
// How much ReadLine asks the stream for at a time.
constexpr int64_t kLineBlockSize = 80;
}  // namespace

int64_t TutlStreamReader::Remaining() { return Stream().Size() - Stream().Position(); }

// Checked before anything is read, so that a failed read leaves the position where it was and a
// corrupt length never makes us reserve memory for it.
void TutlStreamReader::CheckRemaining(int64_t count) {
  if (count > Remaining()) throw EInvalidOperation("stream is to small");
}

int32_t TutlStreamReader::ReadBuffer(void* buffer, int32_t count) {
  CheckRemaining(count);
  return static_cast<int32_t>(Stream().Read(buffer, count));
}

int32_t TutlStreamReader::ReadInteger() {
  CheckRemaining(4);
  uint8_t bytes[4];
  Stream().ReadBuffer(bytes, 4);
  uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

std::string TutlStreamReader::ReadAnsiString() {
  int64_t length = static_cast<uint32_t>(ReadInteger());
  CheckRemaining(length);
  std::string result(static_cast<size_t>(length), '\0');
  if (length > 0) Stream().ReadBuffer(result.data(), length);
  return result;
}

std::string TutlStreamReader::ReadLine() {
  TStream& stream = Stream();
  const int64_t start = stream.Position();
  std::string result;
  char block[kLineBlockSize];
  for (;;) {
    const size_t scanFrom = result.size();
    const int64_t got = stream.Read(block, kLineBlockSize);
    result.append(block, static_cast<size_t>(got));
    for (size_t i = scanFrom; i < result.size(); ++i) {
      if (result[i] != '\n' && result[i] != '\r') continue;
      size_t lineEndLength = 1;
      if (result[i] == '\r') {
        // The line feed of a CR LF may lie in the next block.
        if (i + 1 == result.size() && got == kLineBlockSize) {
          const int64_t more = stream.Read(block, kLineBlockSize);
          result.append(block, static_cast<size_t>(more));
        }
        if (i + 1 < result.size() && result[i + 1] == '\n') lineEndLength = 2;
      }
      stream.SetPosition(start + static_cast<int64_t>(i + lineEndLength));
      result.resize(i);
      return result;
    }
    if (got < kLineBlockSize) return result;
  }
}

// A position past the end counts as the end too, so that a loop until IsEOF cannot run forever.
bool TutlStreamReader::IsEOF() { return Stream().Position() >= Stream().Size(); }

}  // namespace tsq
