#pragma once
// Outside input quoted in a message. One line of a file can be megabytes long: a message box or
// a log line that holds it whole takes seconds to show and cannot be read, so messages quote
// only the start of it.
#include <cstddef>
#include <string>
#include <string_view>

namespace tsq {

// The most characters of outside input that a message quotes.
constexpr size_t kMaxQuotedCharacters = 80;

// text itself when it has at most kMaxQuotedCharacters characters (UTF-8 sequences; a byte that
// starts none counts as one); otherwise its first kMaxQuotedCharacters characters and "…".
std::string QuotedInput(std::string_view text);

}  // namespace tsq
