/*
 * Names an exception by testing its dynamic type, the program's own classes first.
 */
#include "foundation/exception.h"

#include <new>
#include <stdexcept>

namespace tsq {

const char* ExceptionClassName(const std::exception& e) noexcept {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
  // Derived kinds match too, such as std::bad_array_new_length.
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "EOutOfMemory";
  if (dynamic_cast<const std::out_of_range*>(&e)) return "ERangeError";
  return "Exception";
}

}  // namespace tsq
