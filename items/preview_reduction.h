#pragma once
// The picture a node window's preview is drawn from. Most results keep no mipmaps (only what
// samples them minified asks for them), yet the preview shrinks them to 100 by 75 pixels, which
// point samples of level 0 would show as noise. So the render thread reduces the result to the
// preview's own size, each texel the average of exactly the area of the result it covers, edge
// texels of that area weighed by the share of them it covers. Drawn one to one, with whatever
// filter the item has, the copy shows just those averages, at every size and aspect of the
// result; an axis on which the result is no larger than the preview keeps its texels.
//
// A result no larger than its preview needs none: drawn one to one or magnified, it shows its
// own texels (Needed). Where the result has mipmaps whose level k gives the same averages as
// level 0 (its texels box means of blocks that the preview's pixels cover whole), the reduction
// starts there and reads 4^k times fewer texels.
//
// The reduction reads each texel of its start level once, through linear taps between texel pairs
// placed so that each pair gets its own weights (area_average_pass.h). The work goes through
// an intermediate copy a few times the preview's size, so that llvmpipe spreads the large pass
// over its rasteriser threads (a 75 by 75 target would keep four of them busy).
//
// The copies are drawn in passes into small textures alone: llvmpipe lets go of a texture only
// when it next reuses the scene that drew with it, so a copy of a quarter of the result would
// stay behind after the job.
#include <cstdint>
#include <memory>

#include "gl/gl_function_pointer.h"

namespace tsq {

class TContextObjects;
class TglcFrameBufferObject;
class TglcTextureBuffer;

class TPreviewReduction {
public:
  // Whether a result of width by height needs a reduction for a preview of previewWidth by
  // previewHeight: only one larger than the preview on an axis does.
  static bool Needed(int32_t width, int32_t height, int32_t previewWidth, int32_t previewHeight);

  // Render thread: reduces the texture of width by height pixels for a preview of
  // previewWidth by previewHeight. The passes' GL objects are objects of the current context.
  TPreviewReduction(TContextObjects& objects, GLuint textureId, int32_t width, int32_t height, int32_t previewWidth,
                    int32_t previewHeight);
  ~TPreviewReduction();
  TPreviewReduction(const TPreviewReduction&) = delete;
  TPreviewReduction& operator=(const TPreviewReduction&) = delete;

  // The reduced copy: its one level is complete whatever filter draws it.
  GLuint TextureID() const;
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

private:
  std::unique_ptr<TglcFrameBufferObject> frameBuffer_;
  TglcTextureBuffer* texture_ = nullptr;  // owned by frameBuffer_
  int32_t width_ = 0, height_ = 0;
};

}  // namespace tsq
