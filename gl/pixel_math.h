#pragma once
// Bit and rounding arithmetic of the pixel code. C++ leaves shifts by the operand's width or more
// undefined, so every shift whose count comes from a format table goes through these helpers.
#include <bit>
#include <cmath>
#include <cstdint>

namespace tsq {

// The largest value of a channel of the given precision. A precision of 32 (the 32-bit depth
// formats) wraps to a range of 0: those formats carry no channel arithmetic at all.
constexpr uint32_t ChannelRange(uint8_t precision) {
  return static_cast<uint32_t>((uint64_t{1} << (precision % 32)) - 1);
}

// value << shift in 64 bits; 0 when every bit is shifted out.
constexpr uint64_t ShiftLeft64(uint64_t value, unsigned shift) { return shift >= 64 ? 0 : value << shift; }
// value >> shift in 64 bits; 0 when every bit is shifted out.
constexpr uint64_t ShiftRight64(uint64_t value, unsigned shift) { return shift >= 64 ? 0 : value >> shift; }

// The channel's bits within the pixel value. Computed in 64 bits so that the 16-bit-per-channel
// formats keep a mask of their own for every channel (red and blue of RGB16 and BGR16 differ).
constexpr uint64_t ChannelMask(uint32_t range, uint8_t shift) { return ShiftLeft64(range, shift); }

constexpr int CountSetBits(uint64_t value) { return std::popcount(value); }

// Position of the lowest set bit; 0 for 0.
constexpr int TrailingZeroBits(uint64_t value) { return value == 0 ? 0 : std::countr_zero(value); }

// True for 1, 2, 4, 8 ...; false for 0 and negative values (an unset dimension is -1).
constexpr bool IsPowerOfTwo(int64_t value) {
  return value > 0 && std::has_single_bit(static_cast<uint64_t>(value));
}

// Rounds to the nearest integer, halves to the even neighbour, whatever the FPU's rounding mode.
inline double RoundHalfEven(double value) {
  double lower = std::floor(value);
  double fraction = value - lower;
  if (fraction > 0.5) return lower + 1;
  if (fraction < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// The weighted grey of a colour (0.3, 0.59, 0.11), truncated. Exact integer arithmetic, so that
// a grey pixel (r = g = b) keeps its own value instead of losing a step to float rounding.
constexpr uint32_t PixelLuminance(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint32_t>((uint64_t{30} * r + uint64_t{59} * g + uint64_t{11} * b) / 100);
}

// The mean of the three colour channels, truncated; exact, so that a grey keeps its value.
constexpr uint32_t PixelDepthValue(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint32_t>((uint64_t{r} + g + b) / 3);
}

}  // namespace tsq
