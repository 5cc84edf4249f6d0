#include "ui/preview_draw_variants.h"

#include <vector>

#include "gl/bitmap_2d.h"
#include "gl/bitmap_data.h"
#include "gl/format_descriptor.h"
#include "gl/gl_loader.h"
#include "gl/matrix.h"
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
};

// The formats of the texture items' pictures, which the filters' and generators' results share.
// Every item starts with trilinear filtering and repeating edges; a user who changes those meets
// that variant's compile at that change.
const std::vector<TDrawVariant>& Variants() {
  static const std::vector<TDrawVariant> variants = [] {
    std::vector<TDrawVariant> list;
    for (TglBitmapFormat format : {tfRGBA8ub4, tfRGB8ub3, tfLuminance8ub1, tfLuminance8Alpha8ub2})
      for (int32_t side : {kPowerOfTwoSide, kOtherSide}) list.push_back({format, side});
    return list;
  }();
  return variants;
}

// A texture as a texture item makes one from a loaded picture, mipmaps included.
std::unique_ptr<TglBitmap2D> SmallTexture(const TDrawVariant& variant) {
  TglBitmapData picture;
  const int64_t bytes = TFormatDescriptor::Get(variant.format).GetImageSize(variant.side, variant.side);
  picture.SetData(AllocateBitmapBuffer(bytes), variant.format, variant.side, variant.side);
  auto texture = std::make_unique<TglBitmap2D>();
  texture->GenTexture(&picture, true);
  return texture;
}

}  // namespace

TPreviewDrawVariants::TPreviewDrawVariants() = default;

// Released before, with the context current, whenever one was made.
TPreviewDrawVariants::~TPreviewDrawVariants() = default;

bool TPreviewDrawVariants::Pending() const { return next_ < Variants().size(); }

void TPreviewDrawVariants::DrawNext(float width, float height) {
  if (!Pending()) return;
  const TDrawVariant& variant = Variants()[next_++];
  if (!quad_) quad_ = NewUnitQuadBuffer();
  const auto texture = SmallTexture(variant);
  const TItemTextureSettings sampling{texture->ID(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  DrawTextureInView(sampling, MatrixScale({width, height, 1}), width, height, [this] { DrawUnitQuad(*quad_); });
}

void TPreviewDrawVariants::Release() { quad_.reset(); }

}  // namespace tsq
