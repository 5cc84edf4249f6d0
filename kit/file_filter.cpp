/*
 * Cuts a filter text at "|" into names and pattern lists, then each list at ";".
 */
#include "kit/file_filter.h"

namespace tsq {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // The rest after the last separator counts even when empty: "a|" gives "a" and "".
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<TFileFilterEntry> ParseFileFilter(const std::string& filter) {
  std::vector<TFileFilterEntry> entries;
  if (filter.empty()) return entries;
  std::vector<std::string> parts = Split(filter, '|');
  // Both halves of a pair must exist: "A|*.a|B" gives an entry for A only.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilterEntry entry{parts[i], {}};
    for (const std::string& raw : Split(parts[i + 1], ';')) {
      std::string pattern = Trim(raw);
      // Skips the gaps in "*.a;;*.b"; an entry stays even when no pattern is left.
      if (pattern.empty()) continue;
      entry.Patterns.push_back(pattern == "*.*" ? "*" : pattern);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tsq
