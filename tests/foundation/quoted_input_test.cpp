#include "foundation/quoted_input.h"

#include <gtest/gtest.h>

#include <string>

namespace tsq {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(QuotedInput, QuotesTheFirst80CharactersOfLongerText) {
  const std::string ellipsis = "\u2026";
  const struct {
    const char* what;
    std::string text, quoted;
  } cases[] = {
      {"empty", "", ""},
      {"80 characters", std::string(80, 'a'), std::string(80, 'a')},
      {"81 characters", std::string(81, 'a'), std::string(80, 'a') + ellipsis},
      {"a line of 5 MB", std::string(5'000'000, 'a'), std::string(80, 'a') + ellipsis},
      // Cut between characters, never inside one.
      {"two-byte characters", Repeated("\xC3\xBC", 100), Repeated("\xC3\xBC", 80) + ellipsis},
      {"80 four-byte characters", Repeated("\xF0\x9F\x98\x80", 80), Repeated("\xF0\x9F\x98\x80", 80)},
      // Bytes that are no UTF-8 still count, so that such text is cut as well.
      {"stray continuation bytes", std::string(100, '\x80'), std::string(80, '\x80') + ellipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedInput(c.text), c.quoted) << c.what;
}

}  // namespace
}  // namespace tsq
