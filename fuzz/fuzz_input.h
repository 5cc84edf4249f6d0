#pragma once
// What every fuzz target needs: the input as a memory stream, and a way to run a reader that
// is allowed to refuse the input with one of the program's own exceptions but nothing else.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "foundation/stream.h"

namespace tsq::fuzz {

inline void FillStream(TMemoryStream& stream, const uint8_t* data, size_t size) {
  if (size > 0) stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
}

// Runs body; a tsq::Exception is the reader's documented refusal and ends the input quietly.
// Any other exception escapes and libFuzzer reports it as a crash.
template <typename Body>
void Refusable(Body&& body) {
  try {
    body();
  } catch (const Exception&) {
  }
}

}  // namespace tsq::fuzz
