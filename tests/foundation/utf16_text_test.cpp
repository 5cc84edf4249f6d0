/*
 * Checks the UTF-8 and UTF-16 conversions in both directions on characters of one to four bytes,
 * and that malformed input becomes U+FFFD instead of being dropped or raising.
 */
#include "foundation/utf16_text.h"

#include <gtest/gtest.h>

namespace tsq {
namespace {

TEST(Utf16Text, ConvertsBothWaysAndReplacesMalformedInput) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E4\u20AC\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E4\u20AC\U0001F600"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  const std::pair<std::string, std::u16string> malformed[] = {
      {"\xC3", u"\uFFFD"},             // cut short
      {"\xFF" "a", u"\uFFFD" "a"},     // no lead byte
      {"\xC0\xAF", u"\uFFFD"},         // overlong
      {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
  };
  for (const auto& [bytes, expected] : malformed) EXPECT_EQ(Utf8ToUtf16(bytes), expected) << bytes.size();
  // A high surrogate not followed by a low one is replaced alone, so the x after it survives.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tsq
