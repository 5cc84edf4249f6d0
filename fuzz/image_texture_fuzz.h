#pragma once
// The picture readers as a texture item runs them: told the item's format before they decode
// (their size check counts the converted pixels), then converted to it. The format comes from
// the input's last byte, which the picture formats ignore behind their end.
#include <cstddef>
#include <cstdint>

#include "image_reader_fuzz.h"
#include "items/texture_picture.h"

namespace tsq::fuzz {

inline TglBitmapFormat TextureFormatOf(const uint8_t* data, size_t size) {
  return static_cast<TglBitmapFormat>(1 + (size > 0 ? data[size - 1] : 0) % tfDepth32ui1);
}

// read(picture, stream) is a reader of bitmap data: true when it took the stream.
template <typename Read>
void FuzzTextureLoad(Read&& read, const uint8_t* data, size_t size) {
  struct TNotTaken {};
  const TglBitmapFormat format = TextureFormatOf(data, size);
  FuzzImageRead(
      [&](TglBitmapData& image, TStream& stream) {
        try {
          LoadTexturePicture(image, format, [&](TglBitmapData& picture) {
            if (!read(picture, stream)) throw TNotTaken{};
          });
        } catch (const TNotTaken&) {
          return false;
        }
        return true;
      },
      data, size);
}

inline void FuzzTextureLoad(TImageLoader loader, const uint8_t* data, size_t size) {
  FuzzTextureLoad([loader](TglBitmapData& picture, TStream& stream) { return (picture.*loader)(stream); }, data, size);
}

}  // namespace tsq::fuzz
