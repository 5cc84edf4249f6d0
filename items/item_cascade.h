#pragma once
// Places the node windows of new items in a staircase so that they do not cover each other:
// ten rows of 20 pixels per column, twenty columns of 45 pixels, then it starts again.
#include "items/item.h"

namespace tsq {

class TItemCascade {
public:
  TItemPosition Next();

private:
  int32_t column_ = 0;  // 0..19
  int32_t row_ = 0;     // 0..9
};

}  // namespace tsq
