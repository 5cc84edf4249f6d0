#include "items/preview_reduction.h"

#include <algorithm>

#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "render/render_helpers.h"

namespace tsq {
namespace {

// Half floats keep the precision of any result's own levels and the range of float results.
constexpr GLenum kStepInternalFormat = GL_RGBA16F;

}  // namespace

TPreviewReduction::TPreviewReduction(GLuint textureId, int32_t width, int32_t height, int32_t minWidth,
                                     int32_t minHeight) {
  GLuint from = textureId;
  while (width / 2 >= minWidth && height / 2 >= minHeight) {
    width /= 2;
    height /= 2;
    AddStep(from, width, height);
    from = stepTexture_->ID();
  }
  // A result smaller than twice the preview is copied as it is: the mipmaps that the preview
  // blends then start at its level 0.
  if (!step_) AddStep(textureId, width, height);
  stepTexture_->Bind(false);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  stepTexture_->Unbind(false);
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return stepTexture_->ID(); }

void TPreviewReduction::AddStep(GLuint textureId, int32_t width, int32_t height) {
  auto frameBuffer = std::make_unique<TglcFrameBufferObject>(true);
  auto texture = std::make_unique<TglcTextureBuffer>(GL_RGBA, kStepInternalFormat);
  frameBuffer->AddBuffer(texture.get(), GL_COLOR_ATTACHMENT0, true);
  TglcTextureBuffer* stepTexture = texture.release();
  frameBuffer->SetSize(std::max(width, 1), std::max(height, 1));
  {
    frameBuffer->Bind(true);
    TglcUnbindFrameBufferAtEnd unbind(*frameBuffer);
    BeginUnitOrtho();
    ClearColorBuffer();
    // Each texel of the step lies on the corner of four texels of the one before: linear
    // filtering averages them.
    BindItemTexture(TItemTextureSettings{textureId, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    gl::glColor4f(1, 1, 1, 1);
    RenderScreenQuad();
    UnbindItemTexture();
    EndUnitOrtho();
  }
  // The step before is drawn from no more: it goes now.
  step_ = std::move(frameBuffer);
  stepTexture_ = stepTexture;
}

}  // namespace tsq
