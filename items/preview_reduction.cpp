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

  TSourceLevel AsSource() const { return {texture->ID(), 0, texture->Width(), texture->Height()}; }

  void DrawAverageOf(TContextObjects& objects, const TSourceLevel& source) {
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

// The deepest level that gives the same averages as level 0: each of its texels the box mean of
// a block of level 0 (every level above it halved evenly), and the preview's pixels covering
// whole blocks, so that no block is split between two pixels: level 4 at 1600 by 1200 (the
// preview's own size), level 3 at 3000². Elsewhere, as at 4096² (54.6 texels a pixel), the
// blocks would straddle the pixels' edges and shift stripes by several 255ths: level 0 is read.
int32_t ExactStartLevel(int32_t width, int32_t height, int32_t previewWidth, int32_t previewHeight) {
  int32_t level = 0;
  while (width % (previewWidth << (level + 1)) == 0 && height % (previewHeight << (level + 1)) == 0) ++level;
  return level;
}

TSourceLevel StartLevel(GLuint textureId, int32_t width, int32_t height, int32_t previewWidth,
                        int32_t previewHeight) {
  TSourceLevel source{textureId, 0, width, height};
  const int32_t level = ExactStartLevel(width, height, previewWidth, previewHeight);
  if (level == 0) return source;
  gl::glBindTexture(GL_TEXTURE_2D, textureId);
  const bool made = HasMadeMipmaps(width, height);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  if (made) source = {textureId, level, width >> level, height >> level};
  return source;
}

}  // namespace

bool TPreviewReduction::Needed(int32_t width, int32_t height, int32_t previewWidth, int32_t previewHeight) {
  return width > previewWidth || height > previewHeight;
}

TPreviewReduction::TPreviewReduction(TContextObjects& objects, GLuint textureId, int32_t width, int32_t height,
                                     int32_t previewWidth, int32_t previewHeight)
    : width_(std::max(std::min(width, previewWidth), 1)), height_(std::max(std::min(height, previewHeight), 1)) {
  const TSourceLevel source = StartLevel(textureId, width, height, width_, height_);
  TReducedCopy copy(width_, height_);
  const int32_t partsX = PartsPerPixel(source.width, width_), partsY = PartsPerPixel(source.height, height_);
  if (partsX * partsY > 1) {
    // Each part of a pixel is the average of an equal share of its rectangle, so the average of
    // the parts is the pixel's.
    TReducedCopy parts(width_ * partsX, height_ * partsY);
    parts.DrawAverageOf(objects, source);
    copy.DrawAverageOf(objects, parts.AsSource());
  } else {
    copy.DrawAverageOf(objects, source);
  }
  frameBuffer_ = std::move(copy.frameBuffer);
  texture_ = copy.texture;
}

TPreviewReduction::~TPreviewReduction() = default;

GLuint TPreviewReduction::TextureID() const { return texture_->ID(); }

}  // namespace tsq
