#pragma once
// PNG decoding through libpng's classic interface (its simplified one makes 16-bit data linear).
#include <cstdint>
#include <functional>

#include "foundation/stream.h"
#include "picture/decoded_picture.h"

namespace tsq {

enum class TPngRows {
  AsStored,  // the file's channels (palettes expanded, transparency as alpha), 8 or 16 bits
  Bgra8,     // 8-bit blue, green, red, alpha: a straight-alpha 0xAARRGGBB word on little-endian machines
};

// Memory for the rows of a picture of layout, layout.Bytes() long; the decoder writes every byte.
using TPictureStorage = std::function<uint8_t*(const TPictureLayout&)>;

// Decodes the PNG at the stream's position. NotThisFormat unless the stream starts with the PNG
// signature; Broken for a file that does not decode (the reason is libpng's) or whose image data
// cannot hold as many rows as its header claims; Refused for a size that checkSize refuses.
// Without storage the rows go to the result's own buffer.
TDecodeResult DecodePng(TStream& stream, TPngRows rows, const TPictureSizeCheck& checkSize,
                        const TPictureStorage& storage = nullptr);

}  // namespace tsq
