#pragma once
// A picture reader that does not take a stream, because its first bytes are another format or
// because it raised, leaves the stream where it found it, so that the next reader in line sees
// the same bytes. The guard does this on every way out but the one that took the stream.
#include <cstdint>

#include "foundation/stream.h"

namespace tsq {

class TRewindOnFailure {
public:
  explicit TRewindOnFailure(TStream& stream) : stream_(stream), start_(stream.Position()) {}
  ~TRewindOnFailure() {
    if (kept_) return;
    try {
      stream_.SetPosition(start_);
    } catch (...) {
      // A stream that cannot seek back has nothing more to give the next reader either.
    }
  }
  TRewindOnFailure(const TRewindOnFailure&) = delete;
  TRewindOnFailure& operator=(const TRewindOnFailure&) = delete;

  // Where the reader began.
  int64_t Start() const { return start_; }
  // The reader took the stream: it stays where the reader left it.
  void Keep() { kept_ = true; }

private:
  TStream& stream_;
  int64_t start_;
  bool kept_ = false;
};

}  // namespace tsq
