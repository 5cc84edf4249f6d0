// Readable names for the cases of table tests, so that a failing case says which one it was
// instead of printing its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tsq::test {

// The case's text as a test name (letters, digits and '_'), with its index to keep it unique.
inline std::string CaseName(std::string_view text, size_t index) {
  constexpr size_t kMaxLength = 48;
  std::string name;
  for (const char c : text) {
    if (name.size() >= kMaxLength) break;
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return (name.empty() ? std::string("empty") : name) + "_" + std::to_string(index);
}

// The name generator of a table whose cases carry their text in `field`.
template <class TCase, class TField>
auto NamedBy(TField TCase::*field) {
  return [field](const ::testing::TestParamInfo<TCase>& info) {
    return CaseName(std::string_view(info.param.*field), info.index);
  };
}

}  // namespace tsq::test
