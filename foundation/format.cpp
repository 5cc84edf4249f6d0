/*
 * Hands the arguments that Format packed to fmt's printf engine.
 */
#include "foundation/format.h"

namespace tsq {

std::string VFormat(std::string_view fmt, fmt::printf_args args) {
  return fmt::vsprintf(fmt, args);
}

}  // namespace tsq
