#pragma once
// Conversions between the program's UTF-8 text and UTF-16 text. Malformed input (bad UTF-8
// sequences, unpaired surrogates) becomes U+FFFD instead of failing.
#include <string>
#include <string_view>

namespace tsq {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace tsq
