/*
 * Checks how a single value passes between MCF text and its typed form. Parsing picks an integer,
 * float, Boolean or text from the spelling; formatting must add quotes or escapes wherever plain
 * text would be read back differently. The As functions then convert between the types and raise
 * when a value does not fit. Expected values are variants, so comparing them checks the type along
 * with the content.
 */
#include "foundation/mcf_value.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "foundation/variant_error.h"

namespace tsq {
namespace {

using TValue = TutlMCFValue::TValue;

// Goes through ParseText on an empty value and returns the variant, so a wrong type shows up as
// well as a wrong value.
TValue Parsed(const std::string& text) {
  TutlMCFValue value;
  value.ParseText(text);
  return value.Value();
}

// The rules are tried in the order integer, float, Boolean, text.
TEST(MCFValue, ParseTextDecidesTheTypeInOrder) {
  // The twenty nines are too large for int64_t, fail as an integer and become the float 1e20.
  // Quotes force text, so '12' is no number, but blanks at the edges are trimmed even inside them;
  // only \0020 keeps such a blank. What follows a closing quote is dropped, and a missing one is
  // tolerated.
  const std::pair<std::string, TValue> cases[] = {
      {"-1", int64_t{-1}},
      {"12", int64_t{12}},
      {"+5", int64_t{5}},
      {"$10", int64_t{16}},
      {"$7FFFFFFFFFFFFFFF", int64_t{INT64_MAX}},
      {"1.5", 1.5},
      {"1e3", 1000.0},
      {"99999999999999999999", 1e20},
      {"TRUE", true},
      {"false", false},
      {"abc", std::u16string(u"abc")},
      {"1,5", std::u16string(u"1,5")},
      {"$G1", std::u16string(u"$G1")},
      {"yes", std::u16string(u"yes")},
      {"'It''s'", std::u16string(u"It's")},
      {"'12'", std::u16string(u"12")},
      {"'  padded  '", std::u16string(u"padded")},
      {"'closed' dropped", std::u16string(u"closed")},
      {"'never closed", std::u16string(u"never closed")},
      {"''", std::u16string()},
      {"", std::u16string()},
      {"a\\000Ab", std::u16string(u"a\nb")},
      {"\\00e4\\D83D\\DE00", std::u16string(u"\u00E4\U0001F600")},
      {"\\0020x\\0020", std::u16string(u" x ")},
      {"caf\xC3\xA9", std::u16string(u"caf\u00E9")},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Parsed(text), expected) << text;
}

TEST(MCFValue, BackslashWithoutFourHexDigitsIsAConversionError) {
  // Too few digits, a letter that is not hex, and a backslash at the end all fail, inside quotes
  // as well.
  for (const char* text : {"a\\", "\\12", "\\12G4", "x\\zzzz", "'\\00'"}) EXPECT_THROW(Parsed(text), EConvertError) << text;
}

TEST(MCFValue, FormatTextWritesEachType) {
  // Quotes and escapes do different jobs: blanks, = and quotes lead to quoting, while control
  // characters, backslashes and non-ASCII characters become four hex digits. A character beyond
  // U+FFFF takes two escapes, one for each UTF-16 surrogate.
  const std::pair<TValue, std::string> cases[] = {
      {int64_t{-42}, "-42"},
      {INT64_MIN, "-9223372036854775808"},
      {true, "-1"},
      {false, "0"},
      {0.1, "0.1"},
      {1e20, "1E20"},
      {std::u16string(u"abc"), "abc"},
      {std::u16string(u"It's"), "'It''s'"},
      {std::u16string(u"a b"), "'a b'"},
      {std::u16string(u"x=1"), "'x=1'"},
      {std::u16string(u"line\nbreak"), "line\\000Abreak"},
      {std::u16string(u"back\\slash"), "back\\005Cslash"},
      {std::u16string(u"\u00E4\U0001F600\u007F"), "\\00E4\\D83D\\DE00\\007F"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TutlMCFValue(value).FormatText(), text) << text;
}

// Text that would read as a number or Boolean, or whose edge blanks reading would trim, is
// written so that it reads back unchanged.
TEST(MCFValue, NumericLookingTextAndEdgeBlanksStayText) {
  for (const std::u16string text : {u"12", u"1.50", u"$10", u"+5", u"1e3", u"-1", u"TRUE", u"false", u" lead",
                                    u"trail ", u" ", u"  two  ", u"\t tab"}) {
    const std::string written = TutlMCFValue(text).FormatText();
    EXPECT_EQ(Parsed(written), TValue(text)) << written;
  }
  EXPECT_EQ(TutlMCFValue(std::u16string(u"12")).FormatText(), "'12'");
  // An edge blank is escaped because quotes would not save it from trimming.
  EXPECT_EQ(TutlMCFValue(std::u16string(u" lead")).FormatText(), "\\0020lead");
  EXPECT_FALSE(TutlMCFValue::NeedsQuotes("abc"));
  EXPECT_TRUE(TutlMCFValue::NeedsQuotes("1.50"));
}

TEST(MCFValue, ConvertsBetweenTypesLikeAVariant) {
  EXPECT_EQ(TutlMCFValue(true).AsInt(), -1);
  // 2.5 and 3.5 lie halfway between integers and go to the even neighbour, 2 and 4.
  EXPECT_EQ(TutlMCFValue(2.5).AsInt(), 2) << "halves round to even";
  EXPECT_EQ(TutlMCFValue(3.5).AsInt(), 4);
  EXPECT_EQ(TutlMCFValue(std::u16string(u"$FF")).AsInt(), 255);
  // Text that is not an integer is read as a float and then rounded.
  EXPECT_EQ(TutlMCFValue(std::u16string(u"7.6")).AsInt(), 8);
  EXPECT_EQ(TutlMCFValue(int64_t{3}).AsFloat(), 3.0);
  EXPECT_EQ(TutlMCFValue(std::u16string(u"0.25")).AsFloat(), 0.25);
  EXPECT_TRUE(TutlMCFValue(int64_t{-1}).AsBool());
  EXPECT_FALSE(TutlMCFValue(int64_t{0}).AsBool());
  EXPECT_TRUE(TutlMCFValue(std::u16string(u"True")).AsBool());
  EXPECT_EQ(TutlMCFValue(int64_t{12}).AsString(), "12");
  EXPECT_EQ(TutlMCFValue(0.5).AsString(), "0.5");
  EXPECT_EQ(TutlMCFValue(true).AsString(), "True");
  EXPECT_EQ(TutlMCFValue(std::u16string(u"\u00E4")).AsString(), "\xC3\xA4");
  EXPECT_EQ(TutlMCFValue(int64_t{5}).AsWideString(), u"5");
  EXPECT_THROW(TutlMCFValue(std::u16string(u"abc")).AsInt(), EVariantTypeCastError);
  EXPECT_THROW(TutlMCFValue(std::u16string(u"abc")).AsFloat(), EVariantTypeCastError);
  EXPECT_THROW(TutlMCFValue(std::u16string(u"abc")).AsBool(), EVariantTypeCastError);
  // A number that is too large raises a different error from text that is no number at all.
  EXPECT_THROW(TutlMCFValue(1e30).AsInt(), EVariantOverflowError);
}

}  // namespace
}  // namespace tsq
