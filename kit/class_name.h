#pragma once
// The readable name of a C++ class ("TMainForm" for tsq::TMainForm), for messages.
#include <string>
#include <typeinfo>

namespace tsq {

std::string ClassNameOf(const std::type_info& type);

}  // namespace tsq
