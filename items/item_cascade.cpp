#include "items/item_cascade.h"

namespace tsq {

TItemPosition TItemCascade::Next() {
  const TItemPosition position{column_ * 45 + row_ * 20 + 70, row_ * 20 + 57};
  row_ = (row_ + 1) % 10;
  if (row_ == 0) column_ = (column_ + 1) % 20;
  return position;
}

TItemPosition NextCascadePosition() {
  // Never reset while the program runs: neither clearing nor loading a project starts it again.
  static TItemCascade cascade;
  return cascade.Next();
}

}  // namespace tsq
