#pragma once
// The picture a node window's preview is drawn from. Most results keep no mipmaps (only what
// samples them minified asks for them), yet the preview shrinks them to 100 by 75 pixels, which
// point samples of level 0 would show as noise. So the render thread halves the result step by
// step, each step a 2x2 average drawn with linear filtering as glGenerateMipmap computes a level,
// down to the smallest size still at least the preview's, and gives that small copy mipmaps of
// its own: drawn with the item's filter it shows what the result's own mipmaps would. Only one
// step lives beside the next while it is drawn, a quarter of the result at most.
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
  // Draws the texture into a new step of width by height pixels, which replaces the one before.
  void AddStep(GLuint textureId, int32_t width, int32_t height);

  std::unique_ptr<TglcFrameBufferObject> step_;
  TglcTextureBuffer* stepTexture_ = nullptr;  // owned by step_
};

}  // namespace tsq
