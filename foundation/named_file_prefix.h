#pragma once
// Puts a prefix in front of the file part of a name: "dir/sub/" + prefix + "file".
#include <string>

namespace tsq {

std::string PrefixFileName(const std::string& name, const std::string& prefix);

}  // namespace tsq
