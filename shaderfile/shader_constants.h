#pragma once
// Values shared by the parts, the generator arguments and the code layout.
#include <cstdint>
#include <limits>

namespace tsq {

// The indent of a code block that asks for none of its own (the largest 32-bit signed value).
constexpr int32_t kNoIndent = std::numeric_limits<int32_t>::max();

}  // namespace tsq
