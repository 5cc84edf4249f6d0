#pragma once
// The picture a node window's preview is drawn from. Most results keep no mipmaps (only what
// samples them minified asks for them), yet the preview shrinks them to 100 by 75 pixels, which
// point samples of level 0 would show as noise. So the render thread reduces the result to the
// smallest power-of-two fraction of its size still at least the preview's, each texel the
// average of its block of the result (what the result's own mipmaps would hold at that level),
// and gives that small copy mipmaps of its own: drawn with the item's filter it shows what the
// result's own mipmaps would.
//
// The reduction is drawn in one pass into the small copy alone. Halving the result step by step
// would leave a copy of a quarter of the result behind after the job: llvmpipe lets go of a
// texture only when it next reuses the scene that drew with it, and which of its scenes it
// reuses depends on how far its rasteriser threads have come.
#include <cstdint>
#include <memory>

#include "gl/gl_function_pointer.h"

namespace tsq {

class TglcFrameBufferObject;
class TglcTextureBuffer;

class TPreviewReduction {
public:
  // Render thread: reduces the texture of width by height pixels for a preview of at least
  // minWidth by minHeight.
  TPreviewReduction(GLuint textureId, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight);
  ~TPreviewReduction();
  TPreviewReduction(const TPreviewReduction&) = delete;
  TPreviewReduction& operator=(const TPreviewReduction&) = delete;

  // The reduced copy, with its mipmaps.
  GLuint TextureID() const;

private:
  // Adds up the shares of the texture's blocks of block by block texels into the copy.
  void DrawBlockAverages(GLuint textureId, int32_t width, int32_t height, int32_t block);

  std::unique_ptr<TglcFrameBufferObject> frameBuffer_;
  TglcTextureBuffer* texture_ = nullptr;  // owned by frameBuffer_
};

}  // namespace tsq
