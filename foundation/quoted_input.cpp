#include "foundation/quoted_input.h"

namespace tsq {

namespace {

// The continuation bytes (10xxxxxx) that the lead byte of a UTF-8 sequence announces.
int ContinuationBytes(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string QuotedInput(std::string_view text) {
  size_t characters = 0;
  int expected = 0;  // continuation bytes still to come of the current character
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (expected > 0 && IsContinuation(byte)) {
      --expected;
      continue;
    }
    // Any other byte starts a character, also one that is no UTF-8: such text is cut as well.
    if (characters == kMaxQuotedCharacters) return std::string(text.substr(0, i)) + "\u2026";
    ++characters;
    expected = ContinuationBytes(byte);
  }
  return std::string(text);
}

}  // namespace tsq
