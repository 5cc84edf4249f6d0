#pragma once
// Reads little-endian 32-bit integers, length-prefixed strings, raw bytes and text lines from a
// stream. Every read that would pass the stream's end raises EInvalidOperation "stream is to small"
// before anything is read; only ReadLine returns what is left instead.
#include <cstdint>
#include <string>

#include "foundation/stream_utility.h"

namespace tsq {

class TutlStreamReader : public TutlStreamUtility {
public:
  using TutlStreamUtility::TutlStreamUtility;

  // Reads count bytes; returns the number the stream reports as read.
  int32_t ReadBuffer(void* buffer, int32_t count);
  int32_t ReadInteger();
  // A 4-byte unsigned byte count, then that many bytes.
  std::string ReadAnsiString();
  // The next line without its line end (LF, CR or CR LF); at the end of the stream, what is left.
  std::string ReadLine();
  bool IsEOF();

private:
  int64_t Remaining();
  void CheckRemaining(int64_t count);
};

}  // namespace tsq
