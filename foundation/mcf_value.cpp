#include "foundation/mcf_value.h"

#include <cmath>

#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/mcf_text.h"
#include "foundation/number_text.h"
#include "foundation/utf16_text.h"
#include "foundation/variant_error.h"

namespace tsq {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return McfCompareNames(a, b) == 0; }

bool TryTextToBool(std::string_view text, bool& value) {
  if (EqualsIgnoringCase(text, "true")) return value = true, true;
  if (EqualsIgnoringCase(text, "false")) return value = false, true;
  return false;
}

// The first three reading rules: what the text is when it is not text.
bool TryParseNonText(std::string_view text, TutlMCFValue::TValue& value) {
  int64_t i;
  double d;
  bool b;
  if (TryTextToInt64(text, i)) return value = i, true;
  if (TryTextToFloat(text, d)) return value = d, true;
  if (TryTextToBool(text, b)) return value = b, true;
  return false;
}

// The content of a text that begins with an apostrophe: up to the next single apostrophe, with
// doubled ones made single; without a closing apostrophe, the rest.
std::string Unquote(std::string_view text) {
  std::string out;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '\'') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\'') {
      out += '\'';
      ++i;
    } else {
      break;
    }
  }
  return out;
}

std::string Quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

const char* TypeName(const TutlMCFValue::TValue& value) {
  static constexpr const char* kNames[] = {"Int64", "Double", "Boolean", "UnicodeString"};
  return kNames[value.index()];
}

[[noreturn]] void RaiseCast(const TutlMCFValue::TValue& value, const char* target) {
  throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)", TypeName(value), target));
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Four hexadecimal digits as one code unit; anything else fails as a bad integer would.
unsigned HexCodeUnit(std::u16string_view digits) {
  if (digits.size() < 4) throw EConvertError(Format("\"$%s\" is an invalid integer", Utf16ToUtf8(digits)));
  unsigned code = 0;
  for (char16_t c : digits) {
    if (HexValue(c) < 0) throw EConvertError(Format("\"$%s\" is an invalid integer", Utf16ToUtf8(digits)));
    code = code << 4 | static_cast<unsigned>(HexValue(c));
  }
  return code;
}

}  // namespace

void TutlMCFValue::ParseText(std::string_view text) {
  if (TryParseNonText(text, value_)) return;
  const std::string content = !text.empty() && text[0] == '\'' ? Unquote(text) : std::string(text);
  value_ = Unescape(McfTrim(content));
}

std::string TutlMCFValue::FormatText() const {
  switch (value_.index()) {
    case 0: return IntToText(std::get<int64_t>(value_));
    case 1: return FloatToText(std::get<double>(value_));
    case 2: return std::get<bool>(value_) ? "-1" : "0";
    default: {
      const std::string escaped = Escape(std::get<std::u16string>(value_));
      return NeedsQuotes(escaped) ? Quote(escaped) : escaped;
    }
  }
}

std::string TutlMCFValue::Escape(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool edgeBlank = unit == u' ' && (i == 0 || i + 1 == text.size());
    if (unit < 32 || unit == u'\\' || unit >= 127 || edgeBlank)
      out += Format("\\%.4X", static_cast<unsigned>(unit));
    else
      out += static_cast<char>(unit);
  }
  return out;
}

std::u16string TutlMCFValue::Unescape(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::u16string out;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] != u'\\') {
      out += units[i];
      continue;
    }
    const std::u16string_view digits = std::u16string_view(units).substr(i + 1, 4);
    out += static_cast<char16_t>(HexCodeUnit(digits));
    i += 4;
  }
  return out;
}

bool TutlMCFValue::NeedsQuotes(std::string_view escaped) {
  if (escaped.find_first_of(" '=:;") != std::string_view::npos) return true;
  TValue ignored;
  return TryParseNonText(escaped, ignored);
}

int64_t TutlMCFValue::AsInt() const {
  switch (value_.index()) {
    case 0: return std::get<int64_t>(value_);
    case 2: return std::get<bool>(value_) ? -1 : 0;
    case 3: {
      const std::string text = Utf16ToUtf8(std::get<std::u16string>(value_));
      int64_t i;
      if (TryTextToInt64(text, i)) return i;
      bool b;
      if (TryTextToBool(text, b)) return b ? -1 : 0;
      double d;
      if (!TryTextToFloat(text, d)) RaiseCast(value_, "Int64");
      return TutlMCFValue(d).AsInt();
    }
    default: {
      // Rounds half to even, as the floating-point unit does by default.
      const double rounded = std::nearbyint(std::get<double>(value_));
      if (!(rounded >= -0x1p63 && rounded < 0x1p63)) throw EVariantOverflowError("Variant overflow");
      return static_cast<int64_t>(rounded);
    }
  }
}

double TutlMCFValue::AsFloat() const {
  switch (value_.index()) {
    case 0: return static_cast<double>(std::get<int64_t>(value_));
    case 1: return std::get<double>(value_);
    case 2: return std::get<bool>(value_) ? -1.0 : 0.0;
    default: {
      const std::string text = Utf16ToUtf8(std::get<std::u16string>(value_));
      TValue parsed;
      if (!TryParseNonText(text, parsed)) RaiseCast(value_, "Double");
      return TutlMCFValue(parsed).AsFloat();
    }
  }
}

bool TutlMCFValue::AsBool() const {
  switch (value_.index()) {
    case 0: return std::get<int64_t>(value_) != 0;
    case 1: return std::get<double>(value_) != 0;
    case 2: return std::get<bool>(value_);
    default: {
      const std::string text = Utf16ToUtf8(std::get<std::u16string>(value_));
      TValue parsed;
      if (!TryParseNonText(text, parsed)) RaiseCast(value_, "Boolean");
      return TutlMCFValue(parsed).AsBool();
    }
  }
}

std::string TutlMCFValue::AsString() const {
  switch (value_.index()) {
    case 0: return IntToText(std::get<int64_t>(value_));
    case 1: return FloatToText(std::get<double>(value_));
    case 2: return std::get<bool>(value_) ? "True" : "False";
    default: return Utf16ToUtf8(std::get<std::u16string>(value_));
  }
}

std::u16string TutlMCFValue::AsWideString() const {
  if (const auto* text = std::get_if<std::u16string>(&value_)) return *text;
  return Utf8ToUtf16(AsString());
}

}  // namespace tsq
