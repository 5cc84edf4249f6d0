#include "items/preview_reduction.h"

#include <algorithm>

#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "items/area_average_pass.h"

namespace tsq {
namespace {

// The sum of many small shares keeps its precision, and float results their range.
constexpr GLenum kReducedInternalFormat = GL_RGBA32F;

}  // namespace

TPreviewReduction::TPreviewReduction(GLuint textureId, int32_t width, int32_t height, int32_t previewWidth,
                                     int32_t previewHeight)
    : width_(std::max(std::min(width, previewWidth), 1)), height_(std::max(std::min(height, previewHeight), 1)) {
  frameBuffer_ = std::make_unique<TglcFrameBufferObject>(true);
  auto texture = std::make_unique<TglcTextureBuffer>(GL_RGBA, kReducedInternalFormat);
  frameBuffer_->AddBuffer(texture.get(), GL_COLOR_ATTACHMENT0, true);
  texture_ = texture.release();
  frameBuffer_->SetSize(width_, height_);
  {
    frameBuffer_->Bind(true);
    TglcUnbindFrameBufferAtEnd unbind(*frameBuffer_);
    DrawAreaAverage(textureId, width, height, width_, height_);
  }
  // One level, complete for a mipmap filter too: it is drawn one to one or magnified.
  texture_->Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  texture_->Unbind(false);
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return texture_->ID(); }

}  // namespace tsq
