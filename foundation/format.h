#pragma once
// Pascal-style formatting ("%d", "%s", "%-9s", "%.3f", ...) over fmt::sprintf. Numbers always use
// "." as decimal separator: fmt never consults the C locale for printf-style conversions.
#include <fmt/printf.h>

#include <string>
#include <string_view>

namespace tsq {

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return fmt::sprintf(fmt, args...);
}

}  // namespace tsq
