#include "ui/preview_draw_variants.h"

#include <cstdint>
#include <vector>

#include "gl/format_descriptor.h"
#include "gl/gl_loader.h"
#include "gl/matrix.h"
#include "gl/texture_defaults.h"
#include "render/unit_quad.h"
#include "ui/renderer_2d.h"

namespace tsq {
namespace {

// The driver tells a texture with a side of a power of two from one without.
constexpr int32_t kPowerOfTwoSide = 4;
constexpr int32_t kOtherSide = 3;

struct TDrawVariant {
  TglBitmapFormat format;
  int32_t side;
  // The driver keys the sampling on the third wrap mode even of a 2D texture: a loaded picture
  // has the texture library's default, a filter's or generator's result GL's own.
  GLenum wrapR;
};

// The formats of the texture items' pictures, which the filters' and generators' results share.
// Every item starts with trilinear filtering and repeating edges; a user who changes those, or
// the blend mode or channels, meets that variant's compile at that change.
const std::vector<TDrawVariant>& Variants() {
  static const std::vector<TDrawVariant> variants = [] {
    GLenum pictureWrapS = 0, pictureWrapT = 0, pictureWrapR = 0;
    GetDefaultWrap(pictureWrapS, pictureWrapT, pictureWrapR);
    std::vector<TDrawVariant> list;
    for (GLenum wrapR : {pictureWrapR, GLenum{GL_REPEAT}})
      for (TglBitmapFormat format : {tfRGBA8ub4, tfRGB8ub3, tfLuminance8ub1, tfLuminance8Alpha8ub2})
        for (int32_t side : {kPowerOfTwoSide, kOtherSide}) list.push_back({format, side, wrapR});
    return list;
  }();
  return variants;
}

// A texture of the variant's format with its whole chain of mipmaps, as the items' textures
// have. The levels are given one by one: the driver's generation of mipmaps would compile a
// variant of its own on this thread, as long as the one drawn.
class TSmallTexture {
public:
  explicit TSmallTexture(const TDrawVariant& variant) {
    const TFormatDescriptor& format = TFormatDescriptor::Get(variant.format);
    const std::vector<uint8_t> zeros(static_cast<size_t>(format.GetImageSize(variant.side, variant.side)));
    gl::glGenTextures(1, &id_);
    gl::glBindTexture(GL_TEXTURE_2D, id_);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, static_cast<GLint>(variant.wrapR));
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    for (int32_t side = variant.side; side >= 1; side /= 2, ++level)
      gl::glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format.glInternalFormat()), side, side, 0,
                       format.glFormat(), format.glDataFormat(), zeros.data());
    gl::glBindTexture(GL_TEXTURE_2D, 0);
  }
  ~TSmallTexture() { gl::glDeleteTextures(1, &id_); }
  TSmallTexture(const TSmallTexture&) = delete;
  TSmallTexture& operator=(const TSmallTexture&) = delete;

  GLuint ID() const { return id_; }

private:
  GLuint id_ = 0;
};

}  // namespace

TPreviewDrawVariants::TPreviewDrawVariants() = default;

// Released before, with the context current, whenever one was made.
TPreviewDrawVariants::~TPreviewDrawVariants() = default;

bool TPreviewDrawVariants::Pending() const { return next_ < Variants().size(); }

void TPreviewDrawVariants::DrawNext(float width, float height) {
  if (!Pending()) return;
  const TDrawVariant& variant = Variants()[next_++];
  if (!quad_) quad_ = NewUnitQuadBuffer();
  const TSmallTexture texture(variant);
  const TItemTextureSettings sampling{texture.ID(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  DrawTextureInView(sampling, MatrixScale({width, height, 1}), width, height, [this] { DrawUnitQuad(*quad_); });
}

void TPreviewDrawVariants::Release() { quad_.reset(); }

}  // namespace tsq
