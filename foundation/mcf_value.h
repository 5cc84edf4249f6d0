#pragma once
// One typed value of an MCF section: a 64-bit integer, a double, a Boolean or UTF-16 text, with
// its text form as it is read and written. Floats always use "." whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tsq {

class TutlMCFValue {
public:
  using TValue = std::variant<int64_t, double, bool, std::u16string>;

  explicit TutlMCFValue(TValue value = int64_t{0}) : value_(std::move(value)) {}

  const TValue& Value() const { return value_; }
  void SetValue(TValue value) { value_ = std::move(value); }

  // Sets the value from its text: an integer, else a float, else a Boolean, else (quoted or not,
  // escapes resolved) text. A backslash without four hexadecimal digits raises EConvertError.
  void ParseText(std::string_view text);
  // The value text as written; ParseText of it gives this value back (floats to 15 digits).
  std::string FormatText() const;

  // Conversions to the requested type; EVariantTypeCastError or EVariantOverflowError when the
  // value has no such form.
  int64_t AsInt() const;
  double AsFloat() const;
  bool AsBool() const;
  std::string AsString() const;
  std::u16string AsWideString() const;

  // Code units below 32, the backslash and from 127 on become a backslash and four upper-case
  // hexadecimal digits; so do blanks at either end, which reading would trim away.
  static std::string Escape(std::u16string_view text);
  // Replaces each backslash and four hexadecimal digits by that code unit.
  static std::u16string Unescape(std::string_view text);
  // Whether escaped text must be put in apostrophes to read back as this text: it holds a blank,
  // an apostrophe, "=", ":" or ";", or reads as a number or a Boolean.
  static bool NeedsQuotes(std::string_view escaped);

private:
  // Unescape into out; with doubledApostrophes (the content of a quoted text) each "''" is one.
  static void UnescapeInto(std::string_view text, bool doubledApostrophes, std::u16string& out);

  TValue value_;
};

}  // namespace tsq
