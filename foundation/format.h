#pragma once
// printf-style formatting ("%d", "%s", "%-9s", "%.3f", ...) over fmt's printf. Numbers always use
// "." as decimal separator: fmt never consults the C locale for printf-style conversions.
#include <fmt/printf.h>

#include <string>
#include <string_view>

namespace tsq {

// The formatting itself, compiled once: fmt's printf engine is header-only, and made in each
// file that formats it took longer to compile than the rest of most such files together.
std::string VFormat(std::string_view fmt, fmt::printf_args args);

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return VFormat(fmt, fmt::make_printf_args(args...));
}

}  // namespace tsq
