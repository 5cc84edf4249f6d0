#pragma once
// Small text helpers of the MCF format.
#include <string>
#include <string_view>

namespace tsq {

// Removes every character with a code from 0 to 32 at both ends.
std::string_view McfTrim(std::string_view text);
// Compares names without regard to ASCII letter case: <0, 0 or >0.
int McfCompareNames(std::string_view a, std::string_view b);

}  // namespace tsq
