#pragma once
// The message of the exception of type E that a call raises, or "no exception".
#include <string>

namespace tsq {

template <typename E, typename Call>
std::string MessageOf(Call call) {
  try {
    call();
  } catch (const E& e) {
    return e.Message();
  }
  return "no exception";
}

}  // namespace tsq
