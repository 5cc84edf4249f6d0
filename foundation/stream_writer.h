#pragma once
// Writes little-endian 32-bit integers, length-prefixed strings, raw strings and text lines
// (each followed by one line feed) to a stream. Errors of the stream pass through unchanged.
#include <cstdint>
#include <string>

#include "foundation/stream_utility.h"

namespace tsq {

class TutlStreamWriter : public TutlStreamUtility {
public:
  using TutlStreamUtility::TutlStreamUtility;

  void WriteBuffer(const void* buffer, int32_t count);
  void WriteInteger(int32_t value);
  // The byte length as an integer, then the bytes.
  void WriteAnsiString(const std::string& s);
  // The bytes only.
  void WriteString(const std::string& s);
  // The bytes and one line feed.
  void WriteLine(const std::string& s);
};

}  // namespace tsq
