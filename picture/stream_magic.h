#pragma once
// The first bytes that tell a picture format, looked at without moving the stream.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

// Whether the stream holds the count bytes of magic at its position; the position stays.
inline bool StreamStartsWith(TStream& stream, const uint8_t* magic, size_t count) {
  const int64_t start = stream.Position();
  std::vector<uint8_t> bytes(count);
  const int64_t read = stream.Read(bytes.data(), static_cast<int64_t>(count));
  stream.SetPosition(start);
  return read == static_cast<int64_t>(count) && std::memcmp(bytes.data(), magic, count) == 0;
}

}  // namespace tsq
