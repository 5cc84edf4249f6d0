#include "foundation/mcf_value.h"

#include <cmath>
#include <type_traits>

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

// The content of a text that begins with an apostrophe: up to the next single apostrophe (doubled
// ones stay doubled here; see UnescapeInto); without a closing apostrophe, the rest.
std::string_view QuotedContent(std::string_view text) {
  size_t i = 1;
  while (i < text.size()) {
    if (text[i] != '\'') {
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == '\'') {
      i += 2;
    } else {
      break;
    }
  }
  return text.substr(1, i - 1);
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

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hexadecimal digits at text[at] as one code unit. Anything else fails as a bad integer
// would, naming the four characters (not bytes) that follow the backslash.
unsigned HexCodeUnit(std::string_view text, size_t at) {
  unsigned code = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const int digit = i < text.size() ? HexValue(static_cast<unsigned char>(text[i])) : -1;
    if (digit < 0) {
      const std::u16string rest = Utf8ToUtf16(text.substr(at, 16));
      throw EConvertError(
          Format("\"$%s\" is an invalid integer", Utf16ToUtf8(std::u16string_view(rest).substr(0, 4))));
    }
    code = code << 4 | static_cast<unsigned>(digit);
  }
  return code;
}

// How many code units (or bytes) from the start of text are ASCII, looked at 16 at a time.
template <class TChar>
size_t AsciiPrefix(const TChar* text, size_t size) {
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    unsigned any = 0;
    for (size_t k = 0; k < 16; ++k) any |= static_cast<std::make_unsigned_t<TChar>>(text[i + k]);
    if (any >= 0x80) break;
  }
  while (i < size && static_cast<std::make_unsigned_t<TChar>>(text[i]) < 0x80) ++i;
  return i;
}

// ASCII from one width of character to another; the pointers never overlap, which lets the loop
// run many characters a step.
template <class TFrom, class TTo>
void CopyAscii(const TFrom* __restrict from, TTo* __restrict to, size_t count) {
  for (size_t k = 0; k < count; ++k) to[k] = static_cast<TTo>(from[k]);
}

// The text converted onto the end of out: its ASCII runs copied as they are, the rest through
// convert. A value of tens of megabytes is converted on the GUI thread when an item takes it.
template <class TFrom, class TOut, class TConvert>
void AppendConverted(std::basic_string_view<TFrom> text, TOut& out, TConvert convert) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t ascii = AsciiPrefix(text.data() + i, text.size() - i);
    const size_t at = out.size();
    out.resize(at + ascii);
    CopyAscii(text.data() + i, out.data() + at, ascii);
    i += ascii;
    size_t other = i;
    while (other < text.size() && static_cast<std::make_unsigned_t<TFrom>>(text[other]) >= 0x80) ++other;
    if (other > i) out += convert(text.substr(i, other - i));
    i = other;
  }
}

void AppendUtf16(std::string_view text, std::u16string& out) {
  AppendConverted(text, out, [](std::string_view part) { return Utf8ToUtf16(part); });
}

std::string Utf8Of(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendConverted(text, out, [](std::u16string_view part) { return Utf16ToUtf8(part); });
  return out;
}

}  // namespace

// A text value is taken from its line in one pass, into one string of the size it needs: a value
// can be tens of megabytes (a caption pasted whole), and copies of it for each step (unquoted,
// converted, unescaped) once cost twelve times the text at their peak. Trimming the quoted part
// before its doubled apostrophes are made single trims the same: an apostrophe is no blank.
void TutlMCFValue::ParseText(std::string_view text) {
  if (TryParseNonText(text, value_)) return;
  const bool quoted = !text.empty() && text[0] == '\'';
  const std::string_view content = McfTrim(quoted ? QuotedContent(text) : text);
  std::u16string out;
  UnescapeInto(content, quoted, out);
  value_ = std::move(out);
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
  std::u16string out;
  UnescapeInto(text, false, out);
  return out;
}

// Backslashes and apostrophes are ASCII, which no UTF-8 sequence contains: the text between
// them converts on its own as it would within the whole.
void TutlMCFValue::UnescapeInto(std::string_view text, bool doubledApostrophes, std::u16string& out) {
  out.clear();
  out.reserve(text.size());  // a byte of UTF-8 never gives more than one UTF-16 code unit
  size_t run = 0;            // the start of the text not yet taken
  auto takeRun = [&](size_t end) {
    AppendUtf16(text.substr(run, end - run), out);
    run = end;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      takeRun(i);
      out += static_cast<char16_t>(HexCodeUnit(text, i + 1));
      i += 4;
      run = i + 1;
    } else if (doubledApostrophes && text[i] == '\'') {
      takeRun(i);
      out += u'\'';
      ++i;
      run = i + 1;
    }
  }
  takeRun(text.size());
  // Escapes make the text shorter than its bytes; a value that shrank much gives the rest back.
  if (out.size() < out.capacity() / 2) out.shrink_to_fit();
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
    default: return Utf8Of(std::get<std::u16string>(value_));
  }
}

std::u16string TutlMCFValue::AsWideString() const {
  if (const auto* text = std::get_if<std::u16string>(&value_)) return *text;
  return Utf8ToUtf16(AsString());
}

}  // namespace tsq
