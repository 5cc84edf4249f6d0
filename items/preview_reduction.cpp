#include "items/preview_reduction.h"

#include <algorithm>

#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "render/render_helpers.h"

namespace tsq {
namespace {

// The sum of many small shares keeps its precision, and float results their range.
constexpr GLenum kReducedInternalFormat = GL_RGBA32F;

// How many times the texture halves before it would be smaller than the preview.
int32_t HalvingsAbove(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight) {
  int32_t halvings = 0;
  while (width / 2 >= minWidth && height / 2 >= minHeight) {
    width /= 2;
    height /= 2;
    ++halvings;
  }
  return halvings;
}

}  // namespace

TPreviewReduction::TPreviewReduction(GLuint textureId, int32_t width, int32_t height, int32_t minWidth,
                                     int32_t minHeight) {
  const int32_t halvings = HalvingsAbove(width, height, minWidth, minHeight);
  const int32_t block = 1 << halvings;
  frameBuffer_ = std::make_unique<TglcFrameBufferObject>(true);
  auto texture = std::make_unique<TglcTextureBuffer>(GL_RGBA, kReducedInternalFormat);
  frameBuffer_->AddBuffer(texture.get(), GL_COLOR_ATTACHMENT0, true);
  texture_ = texture.release();
  frameBuffer_->SetSize(std::max(width >> halvings, 1), std::max(height >> halvings, 1));
  DrawBlockAverages(textureId, width, height, block);
  texture_->Bind(false);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  texture_->Unbind(false);
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return texture_->ID(); }

void TPreviewReduction::DrawBlockAverages(GLuint textureId, int32_t width, int32_t height, int32_t block) {
  frameBuffer_->Bind(true);
  TglcUnbindFrameBufferAtEnd unbind(*frameBuffer_);
  gl::glPushAttrib(GL_COLOR_BUFFER_BIT);
  BeginUnitOrtho();
  ClearColorBuffer();
  // Each tap lies on the corner of four texels, which linear filtering averages; the taps of a
  // block, each given its share, add up to the block's average.
  BindItemTexture(TItemTextureSettings{textureId, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
  const int32_t taps = std::max(block / 2, 1);
  const float share = 1.0f / static_cast<float>(taps * taps);
  gl::glEnable(GL_BLEND);
  gl::glBlendFunc(GL_ONE, GL_ONE);
  gl::glColor4f(share, share, share, share);
  gl::glMatrixMode(GL_TEXTURE);
  gl::glPushMatrix();
  for (int32_t j = 0; j < taps; ++j)
    for (int32_t i = 0; i < taps; ++i) {
      // In texels from the block's centre; none for a block of one texel.
      const float dx = block < 2 ? 0.0f : static_cast<float>(2 * i + 1 - block / 2);
      const float dy = block < 2 ? 0.0f : static_cast<float>(2 * j + 1 - block / 2);
      gl::glLoadIdentity();
      gl::glTranslatef(dx / static_cast<float>(width), dy / static_cast<float>(height), 0);
      RenderScreenQuad();
    }
  gl::glPopMatrix();
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glColor4f(1, 1, 1, 1);
  UnbindItemTexture();
  EndUnitOrtho();
  gl::glPopAttrib();
}

}  // namespace tsq
