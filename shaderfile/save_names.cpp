#include "shaderfile/save_names.h"

#include <cstring>

#include "foundation/format.h"

namespace tsq {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Where the file's own name begins in a saved name: after the prefix, at least one hexadecimal
// digit and "_"; npos for any other name.
size_t OriginalNameStart(const std::string& aName) {
  const size_t prefix = std::strlen(TengSaveNames::kPrefix);
  if (aName.compare(0, prefix, TengSaveNames::kPrefix) != 0) return std::string::npos;
  size_t i = prefix;
  while (i < aName.size() && IsHexDigit(aName[i])) ++i;
  if (i == prefix || i >= aName.size() || aName[i] != '_') return std::string::npos;
  return i + 1;
}

}  // namespace

bool TengSaveNames::Claim(const std::string& aName) { return names_.insert(aName).second; }

std::string TengSaveNames::NewName(const std::string& aFileName) {
  for (;;) {
    std::string name = Format("%s%016X_", kPrefix, counter_++) + aFileName;
    if (Claim(name)) return name;
  }
}

std::string TengSaveNames::OriginalName(const std::string& aName) {
  const size_t start = OriginalNameStart(aName);
  return start == std::string::npos ? aName : aName.substr(start);
}

}  // namespace tsq
