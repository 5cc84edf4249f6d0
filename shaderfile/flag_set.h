#pragma once
// A set of the values of a flag enumeration whose values are bits, kept as its 32-bit bit set.
#include <cstdint>
#include <initializer_list>

namespace tsq {

template <typename Flag>
class TengFlagSet {
public:
  constexpr TengFlagSet() = default;
  constexpr TengFlagSet(std::initializer_list<Flag> aFlags) {
    for (Flag f : aFlags) bits_ |= static_cast<uint32_t>(f);
  }
  static constexpr TengFlagSet FromBits(uint32_t aBits) {
    TengFlagSet s;
    s.bits_ = aBits;
    return s;
  }
  constexpr bool Contains(Flag aFlag) const { return (bits_ & static_cast<uint32_t>(aFlag)) != 0; }
  constexpr TengFlagSet operator+(TengFlagSet aOther) const { return FromBits(bits_ | aOther.bits_); }
  constexpr TengFlagSet operator-(TengFlagSet aOther) const { return FromBits(bits_ & ~aOther.bits_); }
  constexpr TengFlagSet operator*(TengFlagSet aOther) const { return FromBits(bits_ & aOther.bits_); }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool operator==(const TengFlagSet&) const = default;

private:
  uint32_t bits_ = 0;
};

}  // namespace tsq
