// PNG files of bitmap data: decoding is the picture library's, encoding the parallel encoder's.
#include "gl/png_file.h"

#include "gl/bitmap_data.h"
#include "gl/codec_picture_file.h"
#include "gl/png_encoder.h"
#include "picture/png_decoder.h"

namespace tsq {

bool LoadPngFile(TglBitmapData& data, TStream& stream) {
  return LoadCodecPicture(data, stream, "PNG", [](TStream& in, const TPictureSizeCheck& checkSize) {
    return DecodePng(in, TPngRows::AsStored, checkSize);
  });
}

void SavePngFile(const TglBitmapData& data, TStream& stream) { EncodePng(data, stream); }

}  // namespace tsq
