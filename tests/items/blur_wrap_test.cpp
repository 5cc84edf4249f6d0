// The blur's taps past an edge find what the source's wrap puts there, in both passes: a map
// that repeats blurs into its next tile (a tiled blur is the blur of its tile, tiled, with no
// seam), a mirrored one into its mirror image, and one clamped to its edge into its edge texels.
// Each is set against the blur of a larger picture that holds, in place of the wrap, what the
// wrap means: there the taps never leave the picture where it is compared.
#include <gtest/gtest.h>

#include "items/blur_generator.h"
#include "tests/items/blur_setting.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace blur_wrap_test {
namespace {

using test::Apply;
using test::Describe;
using test::TRgba;
using TSetting = test::TBlurSetting;

constexpr int32_t kTile = 64;

// Noise, hard-edged blocks and a ramp, with edges that do not meet across the tile's own seams,
// so that a wrap that reads the wrong side shows at once.
TRgba TileAt(int32_t x, int32_t y) {
  uint32_t seed = static_cast<uint32_t>(y * kTile + x) * 2654435761u;
  seed ^= seed >> 13;
  const auto noise = static_cast<uint8_t>(seed * 1664525u >> 24);
  const uint8_t block = ((x / 7 + y / 5) % 2) ? 255 : 0;
  return {noise, block, static_cast<uint8_t>(4 * y), static_cast<uint8_t>(255 - 3 * x)};
}

// Settings whose reach crosses the seam by many texels: the Gaussian of the presets, taps
// between texels with a power mean, and a circle beyond 32 taps a side.
const TSetting kSettings[] = {
    {btGaussian, 12, 1, 16, 1},
    {btGaussian, 9, 1.5f, 9, 2},
    {btAverageCircle, 40, 1, 0, 1},
};

class BlurWrap : public ShaderItemTest {
protected:
  // The blur of picture under setting, its source wrapping as wrap says, read back.
  std::unique_ptr<TglBitmapData> Blurred(TglBitmapData& picture, GLenum wrap, const TSetting& s) {
    auto source = Source(picture, tfRGBA8ub4);
    source->SetTextureWrapS(wrap);
    source->SetTextureWrapT(wrap);
    EXPECT_TRUE(WaitIdle(*source));
    auto blur = CreateItem<TBlurGenerator>();
    blur->SetSource(0, source.get());
    Apply(*blur, s);
    EXPECT_TRUE(WaitIdle(*blur));
    auto result = ReadBack(*blur);
    EXPECT_TRUE(result->ConvertTo(tfRGBA8ub4));
    return result;
  }

  // The largest difference, in steps of 1/255, between the tile's blur and the larger
  // picture's blur at the texel that stands for the same place (at(x, y) in the larger one).
  template <class At>
  static int WorstDifference(const TglBitmapData& tile, const TglBitmapData& larger, At at) {
    int worst = 0;
    for (int32_t y = 0; y < kTile; ++y)
      for (int32_t x = 0; x < kTile; ++x) {
        const auto [lx, ly] = at(x, y);
        for (int c = 0; c < 4; ++c) {
          const int ours = tile.Data()[(int64_t{y} * kTile + x) * 4 + c];
          const int theirs = larger.Data()[(int64_t{ly} * larger.GetWidth() + lx) * 4 + c];
          worst = std::max(worst, std::abs(ours - theirs));
        }
      }
    return worst;
  }
};

// A 64² tile blurred as a repeating map, against the same tile 2 × 2 at 128²: every texel of the
// larger blur, at the seams too, is the tile's blur within a step.
TEST_F(BlurWrap, ARepeatingMapBlursAcrossItsSeamIntoTheNextTile) {
  auto tile = test::PictureOf(kTile, kTile, TileAt);
  auto tiled = test::PictureOf(2 * kTile, 2 * kTile, [](int32_t x, int32_t y) { return TileAt(x % kTile, y % kTile); });
  for (const TSetting& s : kSettings) {
    const auto ofTile = Blurred(*tile, GL_REPEAT, s);
    const auto ofTiled = Blurred(*tiled, GL_REPEAT, s);
    for (int32_t qy = 0; qy < 2; ++qy)
      for (int32_t qx = 0; qx < 2; ++qx)
        EXPECT_LE(WorstDifference(*ofTile, *ofTiled, [&](int32_t x, int32_t y) {
                    return std::pair{qx * kTile + x, qy * kTile + y};
                  }),
                  1)
            << Describe(s) << ", tile " << qx << ", " << qy;
  }
}

// A mirrored tile is, repeated, the 2 × 2 picture of the tile and its mirror images; one clamped
// to its edge is the tile in the middle of its edge texels drawn out on every side.
TEST_F(BlurWrap, MirroredAndClampedMapsBlurIntoWhatTheirWrapPutsBeyondTheEdge) {
  auto tile = test::PictureOf(kTile, kTile, TileAt);
  auto mirrored = test::PictureOf(2 * kTile, 2 * kTile, [](int32_t x, int32_t y) {
    return TileAt(x < kTile ? x : 2 * kTile - 1 - x, y < kTile ? y : 2 * kTile - 1 - y);
  });
  auto drawnOut = test::PictureOf(3 * kTile, 3 * kTile, [](int32_t x, int32_t y) {
    return TileAt(std::clamp(x - kTile, 0, kTile - 1), std::clamp(y - kTile, 0, kTile - 1));
  });
  for (const TSetting& s : kSettings) {
    const auto ofMirroredTile = Blurred(*tile, GL_MIRRORED_REPEAT, s);
    const auto ofMirrored = Blurred(*mirrored, GL_REPEAT, s);
    EXPECT_LE(WorstDifference(*ofMirroredTile, *ofMirrored, [](int32_t x, int32_t y) { return std::pair{x, y}; }), 1)
        << Describe(s) << ", mirrored";
    const auto ofClampedTile = Blurred(*tile, GL_CLAMP_TO_EDGE, s);
    const auto ofDrawnOut = Blurred(*drawnOut, GL_CLAMP_TO_EDGE, s);
    EXPECT_LE(WorstDifference(*ofClampedTile, *ofDrawnOut,
                              [](int32_t x, int32_t y) { return std::pair{kTile + x, kTile + y}; }),
              1)
        << Describe(s) << ", clamped to its edge";
  }
}

}  // namespace
}  // namespace blur_wrap_test
}  // namespace tsq
