#include "shaderfile/save_names.h"

#include <cstring>

#include "foundation/format.h"

namespace tsq {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Where the file's own name begins in a saved name: after the prefix, at least one hexadecimal
// digit and "_"; npos for any other name.
size_t OriginalNameStart(const std::string& name) {
  const size_t prefix = std::strlen(TengSaveNames::kPrefix);
  if (name.compare(0, prefix, TengSaveNames::kPrefix) != 0) return std::string::npos;
  size_t i = prefix;
  while (i < name.size() && IsHexDigit(name[i])) ++i;
  if (i == prefix || i >= name.size() || name[i] != '_') return std::string::npos;
  return i + 1;
}

}  // namespace

bool TengSaveNames::Claim(const std::string& name) { return names_.insert(name).second; }

std::string TengSaveNames::NewName(const std::string& fileName) {
  for (;;) {
    std::string name = Format("%s%016X_", kPrefix, counter_++) + fileName;
    if (Claim(name)) return name;
  }
}

std::string TengSaveNames::OriginalName(const std::string& name) {
  const size_t start = OriginalNameStart(name);
  return start == std::string::npos ? name : name.substr(start);
}

}  // namespace tsq
