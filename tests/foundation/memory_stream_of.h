#pragma once
// A memory stream holding the given bytes, positioned where a test needs it.
#include <cstdint>
#include <string>

#include "foundation/stream.h"

namespace tsq::test {

inline TMemoryStream StreamOf(const std::string& bytes, int64_t position = 0) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(position);
  return stream;
}

}  // namespace tsq::test
