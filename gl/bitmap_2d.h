#pragma once
// A two-dimensional GL texture (GL_TEXTURE_2D).
#include "gl/bitmap.h"

namespace tsq {

class TglBitmap2D : public TglBitmap {
public:
  TglBitmap2D();

  // Creates or refreshes the texture from data. With testTextureSize the size must fit GL's
  // maximum and, without non-power-of-two support, be a power of two.
  void GenTexture(TglBitmapData* data, bool testTextureSize) override;

protected:
  virtual void UploadData(TglBitmapData& data, GLenum target, bool buildWithGlu);
};

}  // namespace tsq
