#include "items/preview_reduction.h"

#include <algorithm>

#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "items/area_average_pass.h"

namespace tsq {
namespace {

// The sum of many small shares keeps its precision, and float results their range.
constexpr GLenum kReducedInternalFormat = GL_RGBA32F;

// How many parts the large pass splits each preview pixel into along an axis: enough pixels for
// llvmpipe's threads (it hands them tiles of 64 by 64), yet parts long enough that their partly
// covered edge texels, read by both neighbours, stay a small share of the reads. Measured on
// 4096² at 16 threads: three parts a side took 8-11 ms, one 52-56 ms.
constexpr int32_t kMinTexelsPerPart = 16;
constexpr int32_t kMaxPartsPerPixel = 8;

int32_t PartsPerPixel(int32_t texels, int32_t pixels) {
  return std::clamp(texels / pixels / kMinTexelsPerPart, 1, kMaxPartsPerPixel);
}

struct TReducedCopy {
  std::unique_ptr<TglcFrameBufferObject> frameBuffer;
  TglcTextureBuffer* texture = nullptr;  // owned by frameBuffer

  TReducedCopy(int32_t width, int32_t height) {
    frameBuffer = std::make_unique<TglcFrameBufferObject>(true);
    auto buffer = std::make_unique<TglcTextureBuffer>(GL_RGBA, kReducedInternalFormat);
    frameBuffer->AddBuffer(buffer.get(), GL_COLOR_ATTACHMENT0, true);
    texture = buffer.release();
    frameBuffer->SetSize(width, height);
  }

  void DrawAverageOf(GLuint source, int32_t sourceWidth, int32_t sourceHeight) {
    frameBuffer->Bind(true);
    TglcUnbindFrameBufferAtEnd unbind(*frameBuffer);
    DrawAreaAverage(source, sourceWidth, sourceHeight, texture->Width(), texture->Height());
  }
};

}  // namespace

TPreviewReduction::TPreviewReduction(GLuint textureId, int32_t width, int32_t height, int32_t previewWidth,
                                     int32_t previewHeight)
    : width_(std::max(std::min(width, previewWidth), 1)), height_(std::max(std::min(height, previewHeight), 1)) {
  TReducedCopy copy(width_, height_);
  const int32_t partsX = PartsPerPixel(width, width_), partsY = PartsPerPixel(height, height_);
  if (partsX * partsY > 1) {
    // Each part of a pixel is the average of an equal share of its rectangle, so the average of
    // the parts is the pixel's.
    TReducedCopy parts(width_ * partsX, height_ * partsY);
    parts.DrawAverageOf(textureId, width, height);
    copy.DrawAverageOf(parts.texture->ID(), parts.texture->Width(), parts.texture->Height());
  } else {
    copy.DrawAverageOf(textureId, width, height);
  }
  // One level, complete for a mipmap filter too: it is drawn one to one or magnified.
  copy.texture->Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  copy.texture->Unbind(false);
  frameBuffer_ = std::move(copy.frameBuffer);
  texture_ = copy.texture;
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return texture_->ID(); }

}  // namespace tsq
