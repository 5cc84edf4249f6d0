/*
 * Converts the variant's five kinds into one another and builds the operators on those
 * conversions. AsNumber is the centre: it reduces a value to an integer or a double, and AsDouble,
 * AsInt32 and Arithmetic start from its result. Strings are tried as whole numbers first and as
 * real numbers second. The operators choose by the kinds of both operands, so the order of their
 * tests decides what mixed operands mean.
 */
#include "shaderfile/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <strings.h>

#include "foundation/variant_error.h"

namespace tsq {

namespace {

std::string NumberText(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

bool ParseWhole(const std::string& text, int64_t& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (b != e && *b == '+') ++b;
  auto [end, ec] = std::from_chars(b, e, value);
  // Throwing here keeps AsNumber from going on to ParseReal: twenty nines are an overflow, not a
  // rounded double.
  if (ec == std::errc::result_out_of_range) throw EVariantOverflowError("Arithmetic overflow");
  // The whole text must be used up. "1.5" stops at the point and returns false, which leaves it to
  // ParseReal; empty text and trailing blanks fail too.
  return ec == std::errc() && end == e && b != e;
}

bool ParseReal(const std::string& text, double& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto [end, ec] = std::from_chars(b, e, value, std::chars_format::general);
  // A real number beyond the range of double also returns false, so "1e999" ends as a cast error,
  // unlike a whole number that is too large.
  return ec == std::errc() && end == e && b != e;
}

[[noreturn]] void CastError(const std::string& text, const char* target) {
  throw EVariantTypeCastError("Could not convert variant of type (String) into type (" + std::string(target) +
                              "): " + text);
}

}  // namespace

std::string TengVariant::AsString() const {
  // Type() is the index held by value_, so each std::get fits its case only while TType and the
  // variant list the kinds in the same order.
  switch (Type()) {
    case TType::vtUnassigned: return {};
    case TType::vtBoolean: return std::get<bool>(value_) ? "True" : "False";
    case TType::vtInteger: return std::to_string(std::get<int64_t>(value_));
    case TType::vtDouble: return NumberText(std::get<double>(value_));
    case TType::vtString: return std::get<std::string>(value_);
  }
  return {};
}

TengVariant TengVariant::AsNumber() const {
  if (Type() == TType::vtUnassigned) return TengVariant(int64_t{0});
  // True as -1 has every bit set, so VariantBitNot turns it into 0, which is False again.
  if (Type() == TType::vtBoolean) return TengVariant(int64_t{std::get<bool>(value_) ? -1 : 0});
  if (Type() != TType::vtString) return *this;
  const std::string& text = std::get<std::string>(value_);
  int64_t whole = 0;
  if (ParseWhole(text, whole)) return TengVariant(whole);
  double real = 0;
  if (ParseReal(text, real)) return TengVariant(real);
  CastError(text, "Double");
}

bool TengVariant::AsBoolean() const {
  if (Type() == TType::vtBoolean) return std::get<bool>(value_);
  if (Type() == TType::vtString) {
    const std::string& text = std::get<std::string>(value_);
    if (strcasecmp(text.c_str(), "true") == 0) return true;
    if (strcasecmp(text.c_str(), "false") == 0) return false;
    int64_t whole = 0;
    double real = 0;
    if (ParseWhole(text, whole)) return whole != 0;
    if (ParseReal(text, real)) return real != 0;
    CastError(text, "Boolean");
  }
  // Unassigned, integers and doubles arrive here; none of them can raise a cast error.
  return AsDouble() != 0;
}

double TengVariant::AsDouble() const {
  TengVariant number = AsNumber();
  if (number.Type() == TType::vtInteger) return static_cast<double>(std::get<int64_t>(number.value_));
  // AsNumber returns only integers or doubles, so this get cannot meet another kind.
  return std::get<double>(number.value_);
}

int32_t TengVariant::AsInt32() const {
  TengVariant number = AsNumber();
  if (number.Type() == TType::vtInteger) {
    int64_t v = std::get<int64_t>(number.value_);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      throw EVariantOverflowError("Arithmetic overflow");
    return static_cast<int32_t>(v);
  }
  // Rounds halves away from zero before the range check: 2.5 becomes 3 and -2.5 becomes -3.
  double d = std::round(std::get<double>(number.value_));
  // The condition is written as a negation so that NaN, which fails both comparisons, throws as
  // well instead of reaching the cast.
  if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
    throw EVariantOverflowError("Arithmetic overflow");
  return static_cast<int32_t>(d);
}

namespace {

using TType = TengVariant::TType;

bool IsString(const TengVariant& v) { return v.Type() == TType::vtString; }

template <typename IntOp, typename RealOp>
TengVariant Arithmetic(const TengVariant& first, const TengVariant& second, IntOp intOp, RealOp realOp) {
  TengVariant a = first.AsNumber(), b = second.AsNumber();
  if (a.Type() == TType::vtInteger && b.Type() == TType::vtInteger) {
    int64_t result = 0;
    // intOp returns true on overflow. The largest int64 plus 1 therefore falls through and is
    // computed again as doubles, giving about 9.22e18.
    if (!intOp(std::get<int64_t>(a.Value()), std::get<int64_t>(b.Value()), result)) return TengVariant(result);
  }
  return TengVariant(realOp(a.AsDouble(), b.AsDouble()));
}

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

TengVariant VariantAdd(const TengVariant& first, const TengVariant& second) {
  // "1" + "2" is "12", but "1" + 2 goes to Arithmetic and is 3. Two unassigned operands are kept
  // out of the text branch, so their sum is the integer 0.
  if ((IsString(first) || first.IsUnassigned()) && (IsString(second) || second.IsUnassigned()) &&
      !(first.IsUnassigned() && second.IsUnassigned()))
    return TengVariant(first.AsString() + second.AsString());
  return Arithmetic(
      first, second, [](int64_t a, int64_t b, int64_t& r) { return __builtin_add_overflow(a, b, &r); },
      [](double a, double b) { return a + b; });
}

TengVariant VariantSubtract(const TengVariant& first, const TengVariant& second) {
  return Arithmetic(
      first, second, [](int64_t a, int64_t b, int64_t& r) { return __builtin_sub_overflow(a, b, &r); },
      [](double a, double b) { return a - b; });
}

TengVariant VariantMultiply(const TengVariant& first, const TengVariant& second) {
  return Arithmetic(
      first, second, [](int64_t a, int64_t b, int64_t& r) { return __builtin_mul_overflow(a, b, &r); },
      [](double a, double b) { return a * b; });
}

TengVariant VariantDivide(const TengVariant& first, const TengVariant& second) {
  // Always yields a double, even for whole operands: 7 / 2 is 3.5.
  return TengVariant(first.AsDouble() / second.AsDouble());
}

TengVariant VariantBitOr(const TengVariant& first, const TengVariant& second) {
  // Operands go through AsInt32, so reals are rounded first and values outside 32 bits throw; the
  // signed result is widened with its sign.
  return TengVariant(int64_t{first.AsInt32() | second.AsInt32()});
}

TengVariant VariantBitAnd(const TengVariant& first, const TengVariant& second) {
  return TengVariant(int64_t{first.AsInt32() & second.AsInt32()});
}

TengVariant VariantBitXor(const TengVariant& first, const TengVariant& second) {
  return TengVariant(int64_t{first.AsInt32() ^ second.AsInt32()});
}

TengVariant VariantBitNot(const TengVariant& value) { return TengVariant(int64_t{~value.AsInt32()}); }

int VariantCompare(const TengVariant& first, const TengVariant& second) {
  if (first.IsUnassigned() && second.IsUnassigned()) return 0;
  // Must come before the numeric comparison: True equals 5 here because 5 converts to True,
  // whereas as a number True would be -1.
  if (first.Type() == TType::vtBoolean || second.Type() == TType::vtBoolean)
    return Order(first.AsBoolean(), second.AsBoolean());
  // As text "10" is below "9", while "10" beside the integer 9 is compared as a number and is
  // above it.
  if ((IsString(first) || first.IsUnassigned()) && (IsString(second) || second.IsUnassigned()))
    return Order(first.AsString(), second.AsString());
  TengVariant a = first.AsNumber(), b = second.AsNumber();
  if (a.Type() == TType::vtInteger && b.Type() == TType::vtInteger)
    return Order(std::get<int64_t>(a.Value()), std::get<int64_t>(b.Value()));
  // Reached when at least one side is a double; the integer side is converted, so 2 and 2.0 are
  // equal.
  return Order(a.AsDouble(), b.AsDouble());
}

}  // namespace tsq
