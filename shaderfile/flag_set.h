#pragma once
// A set of the values of a flag enumeration whose values are bits, kept as its 32-bit bit set.
#include <cstdint>
#include <initializer_list>

namespace tsq {

template <typename Flag>
class TengFlagSet {
public:
  constexpr TengFlagSet() = default;
  constexpr TengFlagSet(std::initializer_list<Flag> flags) {
    for (Flag f : flags) bits_ |= static_cast<uint32_t>(f);
  }
  static constexpr TengFlagSet FromBits(uint32_t bits) {
    TengFlagSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(Flag flag) const { return (bits_ & static_cast<uint32_t>(flag)) != 0; }
  constexpr TengFlagSet operator+(TengFlagSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr TengFlagSet operator-(TengFlagSet other) const { return FromBits(bits_ & ~other.bits_); }
  constexpr TengFlagSet operator*(TengFlagSet other) const { return FromBits(bits_ & other.bits_); }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool operator==(const TengFlagSet&) const = default;

private:
  uint32_t bits_ = 0;
};

}  // namespace tsq
