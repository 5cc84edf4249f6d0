#pragma once
// A memory stream that counts the bytes read from it, for tests of how often a reader goes over
// its input.
#include <cstdint>

#include "foundation/stream.h"

namespace tsq::test {

class TCountingStream : public TMemoryStream {
public:
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = TMemoryStream::Read(buffer, count);
    bytesRead += n;
    return n;
  }
  int64_t bytesRead = 0;
};

}  // namespace tsq::test
