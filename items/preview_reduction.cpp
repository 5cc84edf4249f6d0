#include "items/preview_reduction.h"

#include <algorithm>

#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "items/area_average_pass.h"
#include "render/context_objects.h"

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
    // One level, complete for a mipmap filter too: the next pass reads it through one, and the
    // preview draws it one to one or magnified.
    texture->Bind(false);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    texture->Unbind(false);
  }

  TAreaSource AsSource() const { return {texture->ID(), texture->Width(), texture->Height(), 0}; }

  void DrawAverageOf(TContextObjects& objects, const TAreaSource& source) {
    frameBuffer->Bind(true);
    TglcUnbindFrameBufferAtEnd unbind(*frameBuffer);
    DrawAreaAverage(objects, source, texture->Width(), texture->Height());
  }
};

GLint LevelParameter(int32_t level, GLenum name) {
  GLint value = 0;
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
  return value;
}

// Whether the bound texture holds every level from 1 on, each half the one before: mipmaps
// that the driver made from level 0 (an item keeps GL_TEXTURE_MAX_LEVEL 0 while it has none).
// Compressed pictures may bring levels of their own making, which need not be box means.
bool HasMadeMipmaps(int32_t width, int32_t height) {
  GLint maxLevel = 0;
  gl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
  if (maxLevel <= 0 || LevelParameter(0, GL_TEXTURE_COMPRESSED)) return false;
  for (int32_t level = 1; level <= maxLevel && (width > 1 || height > 1); ++level) {
    width = std::max(width / 2, 1), height = std::max(height / 2, 1);
    if (LevelParameter(level, GL_TEXTURE_WIDTH) != width || LevelParameter(level, GL_TEXTURE_HEIGHT) != height)
      return false;
  }
  return true;
}

// The block level that reads least for rectangles of about `texels` a side: where the
// rectangles fall on block edges, the deepest such level (level 4 at 1600 by 1200, the preview's
// own size), no strips to read; elsewhere blocks of at most a quarter of the side, so that the
// strips of level 0 along the edges (half a block wide on average) stay a small share. A level
// needs every level above it halved evenly.
int32_t BestBlockLevel(int32_t width, int32_t height, int32_t cellsX, int32_t cellsY) {
  int32_t exact = 0;
  while (width % (cellsX << (exact + 1)) == 0 && height % (cellsY << (exact + 1)) == 0) ++exact;
  if (exact > 0) return exact;
  const int32_t side = std::min(width / cellsX, height / cellsY);
  int32_t level = 0;
  while ((4 << (level + 1)) <= side && width % (2 << level) == 0 && height % (2 << level) == 0) ++level;
  return level;
}

TAreaSource SourceOf(GLuint textureId, int32_t width, int32_t height, int32_t cellsX, int32_t cellsY) {
  TAreaSource source{textureId, width, height, 0};
  const int32_t level = BestBlockLevel(width, height, cellsX, cellsY);
  if (level == 0) return source;
  gl::glBindTexture(GL_TEXTURE_2D, textureId);
  const bool made = HasMadeMipmaps(width, height);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  if (made) source.blockLevel = level;
  return source;
}

}  // namespace

bool TPreviewReduction::Needed(int32_t width, int32_t height, int32_t previewWidth, int32_t previewHeight) {
  return width > previewWidth || height > previewHeight;
}

TPreviewReduction::TPreviewReduction(TContextObjects& objects, GLuint textureId, int32_t width, int32_t height,
                                     int32_t previewWidth, int32_t previewHeight)
    : width_(std::max(std::min(width, previewWidth), 1)), height_(std::max(std::min(height, previewHeight), 1)) {
  const int32_t partsX = PartsPerPixel(width, width_), partsY = PartsPerPixel(height, height_);
  TReducedCopy copy(width_, height_);
  if (partsX * partsY > 1) {
    // Each part of a pixel is the average of an equal share of its rectangle, so the average of
    // the parts is the pixel's.
    TReducedCopy parts(width_ * partsX, height_ * partsY);
    parts.DrawAverageOf(objects, SourceOf(textureId, width, height, width_ * partsX, height_ * partsY));
    copy.DrawAverageOf(objects, parts.AsSource());
  } else {
    copy.DrawAverageOf(objects, SourceOf(textureId, width, height, width_, height_));
  }
  frameBuffer_ = std::move(copy.frameBuffer);
  texture_ = copy.texture;
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return texture_->ID(); }

}  // namespace tsq
