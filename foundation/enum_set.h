#pragma once
// A small set over an enumeration with at most 32 values, for flags such as the shift state or
// the buttons of a message dialog.
#include <cstdint>
#include <initializer_list>

namespace tsq {

template <typename E>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(E value) : bits_(Bit(value)) {}
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E value : values) bits_ |= Bit(value);
  }

  constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E value) { bits_ |= Bit(value); }
  constexpr void Exclude(E value) { bits_ &= ~Bit(value); }
  constexpr TEnumSet operator|(TEnumSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr TEnumSet operator&(TEnumSet other) const { return FromBits(bits_ & other.bits_); }
  constexpr bool operator==(const TEnumSet&) const = default;
  constexpr uint32_t Bits() const { return bits_; }

private:
  static constexpr uint32_t Bit(E value) { return uint32_t{1} << static_cast<int>(value); }
  static constexpr TEnumSet FromBits(uint32_t bits) {
    TEnumSet set;
    set.bits_ = bits;
    return set;
  }
  uint32_t bits_ = 0;
};

}  // namespace tsq
