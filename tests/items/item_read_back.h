#pragma once
// An item's result as GL holds it, read back through the item's own raw save (which waits for the
// render thread).
#include <memory>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/item_2d.h"

namespace tsq::test {

inline std::unique_ptr<TglBitmapData> ReadBackResult(TItem2D& item) {
  TMemoryStream stream;
  item.SaveToStream(stream, ftRAW);
  stream.SetPosition(0);
  auto data = std::make_unique<TglBitmapData>();
  data->LoadFromStream(stream);
  return data;
}

}  // namespace tsq::test
