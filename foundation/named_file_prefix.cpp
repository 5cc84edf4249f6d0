/*
 * Splits the name after its last slash, or at 0 when it has none, and inserts the prefix there.
 */
#include "foundation/named_file_prefix.h"

namespace tsq {

std::string PrefixFileName(const std::string& name, const std::string& prefix) {
  const size_t separator = name.rfind('/');
  const size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
  return name.substr(0, fileStart) + prefix + name.substr(fileStart);
}

}  // namespace tsq
