#pragma once
// The GIF reader for images of any kind: the first frame at the logical screen's size.
#include "kit/fp_image.h"

namespace tsq {

class TFPReaderGIF : public TFPCustomImageReader {
public:
  bool CheckContents(TStream& stream) override;
  void ImageRead(TStream& stream, TFPCustomImage& image) override;
};

}  // namespace tsq
