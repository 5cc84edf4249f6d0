#pragma once
// The value that properties and statics hold, expressions compute with and callers set by name:
// unassigned, Boolean, integer, double or string.
//
// Conversions:
// - to text: "True"/"False", numbers with "." whatever the locale, unassigned as ''.
// - to Boolean: unassigned is False; a number is True when not 0; a string is "True" or "False"
//   in any letter case, or a number; anything else is EVariantTypeCastError.
// - to a number: unassigned is 0, Booleans are -1 (True) and 0; a string must be a whole number
//   or a real number written with "."; else EVariantTypeCastError. A value outside the 32 bits a
//   bitwise operator needs is EVariantOverflowError.
//
// Operators:
// - "+" of two strings (or a string and unassigned) concatenates; otherwise both operands become
//   numbers. "-", "*" work on numbers; whole numbers stay whole unless the result leaves 64 bits.
//   "/" divides as real numbers.
// - "|", "&", "^" and "!" work on the operands as 32-bit signed integers.
// - Comparisons: two strings compare byte by byte; a string and a number compare as numbers (the
//   string must be one); a Boolean compares as Boolean (False below True); unassigned is '' beside
//   a string, 0 beside a number, False beside a Boolean; two unassigned values are equal.
#include <cstdint>
#include <string>
#include <variant>

namespace tsq {

class TengVariant {
public:
  enum class TType { vtUnassigned, vtBoolean, vtInteger, vtDouble, vtString };

  TengVariant() = default;
  TengVariant(bool value) : value_(value) {}
  TengVariant(int value) : value_(int64_t{value}) {}
  TengVariant(int64_t value) : value_(value) {}
  TengVariant(double value) : value_(value) {}
  TengVariant(std::string value) : value_(std::move(value)) {}
  TengVariant(const char* value) : value_(std::string(value)) {}

  TType Type() const { return static_cast<TType>(value_.index()); }
  bool IsUnassigned() const { return Type() == TType::vtUnassigned; }

  std::string AsString() const;
  bool AsBoolean() const;
  int32_t AsInt32() const;
  double AsDouble() const;
  // A string becomes an integer or a double; other values stay.
  TengVariant AsNumber() const;

  bool operator==(const TengVariant& other) const = default;

  const std::variant<std::monostate, bool, int64_t, double, std::string>& Value() const { return value_; }

private:
  std::variant<std::monostate, bool, int64_t, double, std::string> value_;
};

TengVariant VariantAdd(const TengVariant& first, const TengVariant& second);
TengVariant VariantSubtract(const TengVariant& first, const TengVariant& second);
TengVariant VariantMultiply(const TengVariant& first, const TengVariant& second);
TengVariant VariantDivide(const TengVariant& first, const TengVariant& second);
TengVariant VariantBitOr(const TengVariant& first, const TengVariant& second);
TengVariant VariantBitAnd(const TengVariant& first, const TengVariant& second);
TengVariant VariantBitXor(const TengVariant& first, const TengVariant& second);
TengVariant VariantBitNot(const TengVariant& value);
// Below 0, 0 or above 0 as first is below, equal to or above second.
int VariantCompare(const TengVariant& first, const TengVariant& second);

}  // namespace tsq
