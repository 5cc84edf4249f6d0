#include "foundation/named_file.h"

namespace tsq {

void CopyRestOfStream(TStream& source, TStream& target) {
  const int64_t count = source.Size() - source.Position();
  // CopyFrom takes a count of 0 as "everything from the start", which is not what is left.
  if (count > 0) target.CopyFrom(source, count);
}

}  // namespace tsq
