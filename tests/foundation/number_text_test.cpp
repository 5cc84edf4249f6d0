/*
 * Pins down the text form of numbers in both directions: floats to text, and text to integers and
 * floats. The parsers report bad input through their result and accept only text that is a number
 * from its first to its last character. The last test repeats the float conversions under another
 * locale, which is state of the whole process and has to be put back.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace tsq {
namespace {

TEST(NumberText, FloatToTextUsesFifteenDigitsAndExponentsAtTheExtremes) {
  // Plain notation holds up to 15 digits before the point: 123456789012345 is written out, while
  // 1e15 needs a sixteenth and becomes "1E15". On the small side 0.0001 is still plain and 0.00001
  // turns into "1E-5".
  const std::pair<double, std::string> cases[] = {
      {1.5, "1.5"}, {-2.25, "-2.25"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
      {100, "100"}, {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1234567890123456789.0, "1.23456789012346E18"},
      {0.0001, "0.0001"}, {0.00001, "1E-5"}, {-1.5e-7, "-1.5E-7"}, {1e300, "1E300"}, {0.0, "0"},
      {5e-324, "4.94065645841247E-324"}, {NAN, "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatToText(value), text) << value;
}

TEST(NumberText, ParsesIntegersAsTheRunTimeDoes) {
  // After "$" the digits are hexadecimal and may fill all 64 bits, so sixteen F digits are the bit
  // pattern of -1. Decimal text has to stay within the signed range.
  const std::pair<std::string, int64_t> accepted[] = {
      {"0", 0}, {"-1", -1}, {"+5", 5}, {"0012", 12}, {"$10", 16}, {"$ff", 255}, {"-$FF", -255},
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}, {"$FFFFFFFFFFFFFFFF", -1},
  };
  for (const auto& [text, expected] : accepted) {
    int64_t value = 0;
    EXPECT_TRUE(TryTextToInt64(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text : {"", "-", "+", "$", "1.5", " 1", "1 ", "9223372036854775808", "$1FFFFFFFFFFFFFFFF", "0x10", "1e3", "--1"}) {
    int64_t value = 0;
    EXPECT_FALSE(TryTextToInt64(text, value)) << text;
  }
}

TEST(NumberText, ParsesFloatsWithAPointOnly) {
  const std::pair<std::string, double> accepted[] = {
      {"1.5", 1.5}, {"-0.25", -0.25}, {"+.5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"1E-2", 0.01}, {"2.5e+2", 250},
  };
  for (const auto& [text, expected] : accepted) {
    double value = 0;
    EXPECT_TRUE(TryTextToFloat(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text : {"", ".", "1,5", "e3", "1e", "1e+", "inf", "nan", "0x1p3", "1.5 ", "1e999", "1.2.3"}) {
    double value = 0;
    EXPECT_FALSE(TryTextToFloat(text, value)) << text;
  }
}

// Under a German locale the C library writes and reads "1,5"; our texts must not change.
TEST(NumberText, KeepsThePointUnderACommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locales-all provides de_DE.UTF-8";
  char check[16];
  std::snprintf(check, sizeof(check), "%.1f", 1.5);
  const std::string localeText = check;
  const std::string ours = FloatToText(1.5);
  double parsed = 0;
  const bool parsedPoint = TryTextToFloat("2.75", parsed);
  double parsedComma = 0;
  const bool parsedCommaOk = TryTextToFloat("2,75", parsedComma);
  // The results are collected in locals and the old locale is restored before the checks, so that
  // neither their output nor later tests run under the comma locale.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(localeText, "1,5") << "the locale must really be a comma locale for this test to mean anything";
  EXPECT_EQ(ours, "1.5");
  EXPECT_TRUE(parsedPoint);
  EXPECT_EQ(parsed, 2.75);
  EXPECT_FALSE(parsedCommaOk);
}

}  // namespace
}  // namespace tsq
