/*
 * Trims MCF text and orders names by their bytes, with ASCII letter case ignored.
 */
#include "foundation/mcf_text.h"

#include <algorithm>

namespace tsq {

namespace {
// Unsigned, or bytes from 128 up would count as blanks where char is signed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
// HashName in TutlMCFNamedList folds case the same way; the two must agree, or equal names would
// hash apart.
unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}
}  // namespace

std::string_view McfTrim(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

int McfCompareNames(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int difference = Lower(a[i]) - Lower(b[i]);
    if (difference != 0) return difference;
  }
  // "Ab" comes before "abc": the common part is equal, so the shorter is less.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace tsq
