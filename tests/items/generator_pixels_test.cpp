// Texture -> generator chains on the real render thread: each generator's pixels against what
// is known without its shader's formula (flat and constant pictures, an impulse, a ramp,
// ImageMagick's luma and blur), and where only a formula can say, one written from the
// formula the shader file states in its header comment.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "items/blur_generator.h"
#include "items/level_filter.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "tests/items/generator_reference.h"
#include "tests/items/imagemagick_reference.h"

namespace tsq {
namespace {

using test::TColorF;
using test::TImage;
using test::TRgba;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class GeneratorPixels : public ShaderItemTest {
protected:
  // A texture item of width x height RGBA8 pixels from pixel(x, y), converted to format.
  TItemPtr<TTextureItem> Picture(int32_t width, int32_t height, const std::function<TRgba(int32_t, int32_t)>& pixel,
                                 TglBitmapFormat format = tfRGBA8ub4) {
    TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{width} * height * 4);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) buffer[(int64_t{y} * width + x) * 4 + c] = pixel(x, y)[c];
    TglBitmapData data;
    data.SetData(std::move(buffer), tfRGBA8ub4, width, height);
    const std::string file = dir_.File("picture" + std::to_string(files_++) + ".raw");
    {
      TFileStream stream(file, fmCreate);
      data.SaveToStream(stream, ftRAW);
    }
    auto texture = CreateItem<TTextureItem>();
    texture->LoadFromFile(file, format);
    EXPECT_TRUE(WaitIdle(*texture));
    return texture;
  }

  // The item's pixels against want, within one step per channel that the result has.
  static void ExpectImage(TItem2D& item, const TImage& want, const std::string& what) {
    const auto result = ReadBack(item);
    const TImage got = test::ImageOf(*result);
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    const TFormatDescriptor& d = result->GetFormatDescriptor();
    int failures = 0;
    for (int32_t y = 0; y < got.height; ++y)
      for (int32_t x = 0; x < got.width; ++x)
        for (int ch = 0; ch < 4; ++ch) {
          if (d.Range()[ch] == 0) continue;
          const double range = d.Range()[ch];
          const double g = got.At(x, y)[ch] * range, w = std::round(want.At(x, y)[ch] * range);
          if (std::abs(g - w) <= 1.0 || ++failures > 8) continue;
          ADD_FAILURE() << what << ", pixel (" << x << ", " << y << "), channel " << ch << ": " << g << " instead of " << w;
        }
  }

  static TImage Reference(const TImage& source, const std::function<TColorF(int32_t, int32_t)>& pixel) {
    TImage out = source;
    for (int32_t y = 0; y < source.height; ++y)
      for (int32_t x = 0; x < source.width; ++x) out.At(x, y) = pixel(x, y);
    return out;
  }
};

TRgba Flat(int32_t, int32_t) { return {90, 140, 200, 255}; }

// How far each texel lies from the mean of its eight neighbours: nothing on a flat image; around
// one bright texel on black, the texel itself lies 7/8 or 1 away (as it sees itself among its
// neighbours or not) and each texel that has it among its neighbours 1/8 (2/8 where the edge
// makes it count twice). The alpha stays that of the texel.
TEST_F(GeneratorPixels, NoiseDetectionIsZeroOnAFlatImageAndMarksTheNeighboursOfABrightTexel) {
  auto noise = CreateItem<TNoiseDetectionGenerator>();
  auto flat = Picture(4, 3, Flat);
  noise->SetSource(0, flat.get());
  ASSERT_TRUE(WaitIdle(*noise));
  EXPECT_EQ(noise->GetFormat(), tfRGBA8ub4);
  const TImage zero = Reference(test::ImageOf(*ReadBack(*flat)), [](int32_t, int32_t) { return TColorF{0, 0, 0, 1}; });
  ExpectImage(*noise, zero, "flat");

  // The bright texel at the left edge: repeated, its neighbours wrap to the right edge; clamped,
  // the texels beside it on the edge see it twice and it sees itself once.
  constexpr int32_t kBrightY = 2;
  auto bright = Picture(6, 5, [](int32_t x, int32_t y) {
    return x == 0 && y == kBrightY ? TRgba{255, 255, 255, 255} : TRgba{0, 0, 0, 200};
  });
  noise->SetSource(0, bright.get());
  ASSERT_TRUE(WaitIdle(*noise));
  const TImage source = test::ImageOf(*ReadBack(*bright));
  for (const GLenum wrap : {GLenum(GL_REPEAT), GLenum(GL_CLAMP_TO_EDGE)}) {
    const bool repeat = wrap == GL_REPEAT;
    bright->SetTextureWrapS(wrap);
    bright->SetTextureWrapT(wrap);
    noise->Invalidate();
    ASSERT_TRUE(WaitIdle(*bright));
    ASSERT_TRUE(WaitIdle(*noise));
    const TImage want = Reference(source, [&](int32_t x, int32_t y) {
      const bool neighbourRow = std::abs(y - kBrightY) <= 1;
      double detail = 0;
      if (x == 0 && y == kBrightY)
        detail = repeat ? 1.0 : 7.0 / 8;
      else if (neighbourRow && x == 0)
        detail = repeat ? 1.0 / 8 : 2.0 / 8;
      else if (neighbourRow && (x == 1 || (repeat && x == 5)))
        detail = 1.0 / 8;
      return TColorF{detail, detail, detail, source.At(x, y)[3]};
    });
    ExpectImage(*noise, want, repeat ? "repeat" : "clamp");
  }
}

// "uShift" is one texel of the source: a noise detection whose source changed its size computes
// what one freshly linked to the source as it is now computes, whichever way the size came:
// a Levels filter that had no source and gets a 13 x 7 texture, or a texture loaded again at
// another size.
TEST_F(GeneratorPixels, NoiseDetectionFollowsTheSizeOfItsSourceWhenItChanges) {
  const auto random = [](int32_t x, int32_t y) {
    return TRgba{static_cast<uint8_t>(x * 37 + y * 91), static_cast<uint8_t>(x * x * 13 + y * 7),
                 static_cast<uint8_t>((x ^ y) * 29), 255};
  };
  const auto expectLikeFreshlyLinked = [&](TNoiseDetectionGenerator& noise, TItem2D& source, const char* what) {
    ASSERT_TRUE(WaitIdle(source));
    ASSERT_TRUE(WaitIdle(noise));
    auto fresh = CreateItem<TNoiseDetectionGenerator>();
    fresh->SetSource(0, &source);
    ASSERT_TRUE(WaitIdle(*fresh));
    ASSERT_EQ(noise.GetWidth(), source.GetWidth()) << what;
    ASSERT_EQ(noise.GetHeight(), source.GetHeight()) << what;
    const auto want = ReadBack(*fresh);
    // Not a flat picture: a wrong shift shows.
    ASSERT_NE(test::ImageOf(*want).At(3, 3)[0], 0.0) << what;
    testing_bitmap::ExpectSamePixels(*want, *ReadBack(noise), what);
  };

  {
    auto levels = CreateItem<TLevelFilter>();
    auto noise = CreateItem<TNoiseDetectionGenerator>();
    noise->SetSource(0, levels.get());
    ASSERT_TRUE(WaitIdle(*noise));
    auto texture = Picture(13, 7, random);
    levels->SetSource(0, texture.get());
    expectLikeFreshlyLinked(*noise, *levels, "behind a levels filter that got a 13 x 7 source");
  }
  {
    auto texture = Picture(6, 5, random);
    auto noise = CreateItem<TNoiseDetectionGenerator>();
    noise->SetSource(0, texture.get());
    ASSERT_TRUE(WaitIdle(*noise));
    auto larger = Picture(13, 7, random);
    TMemoryStream stream;
    larger->SaveToStream(stream, ftRAW);
    const std::string file = dir_.File("reloaded.raw");
    test::WriteWholeFile(file, stream.ToString());
    texture->LoadFromFile(file, tfRGBA8ub4);
    expectLikeFreshlyLinked(*noise, *texture, "on a texture loaded again at 13 x 7");
  }
}

// Pixels of every kind: primaries, greys, colours whose luma lies between 29 and 76, and alpha
// from 0 to 255.
const std::vector<TRgba> kMonochromePixels = {
    {255, 0, 0, 255},   {0, 255, 0, 128},   {0, 0, 255, 64},    {200, 100, 50, 0},  {255, 255, 255, 255},
    {30, 180, 90, 200}, {0, 0, 0, 0},       {128, 128, 128, 128}, {40, 50, 60, 255}, {90, 60, 20, 255},
    {20, 80, 120, 255}, {70, 70, 70, 33},
};

// At its defaults the generator gives the Rec. 601 luma of the colour (weights 0.299, 0.587,
// 0.114), which is ImageMagick's -grayscale Rec601Luma, for a picture with alpha and for one
// without; with alpha (on by default for a source that has it, at the weight 1) the alpha stays
// as it was.
TEST_F(GeneratorPixels, MonochromeAtItsDefaultsIsTheLumaOfTheColour) {
  if (!test::ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick's convert is missing";
  for (const TglBitmapFormat format : {tfRGBA8ub4, tfRGB8ub3}) {
    const std::string what = TutlEnumHelper<TglBitmapFormat>::ToString(format);
    auto source = Source(kMonochromePixels, format);
    const TImage image = test::ImageOf(*ReadBack(*source));
    const std::vector<TColorF> luma = test::ImageMagickResult(image.pixels, "-grayscale Rec601Luma");
    ASSERT_EQ(luma.size(), image.pixels.size());
    auto mono = CreateItem<TMonochromaticGenerator>();
    mono->SetSource(0, source.get());
    ASSERT_TRUE(WaitIdle(*mono));
    ASSERT_EQ(mono->GetFormat(), format == tfRGBA8ub4 ? tfLuminance8Alpha8ub2 : tfLuminance8ub1) << what;
    ExpectImage(*mono, Reference(image, [&](int32_t x, int32_t) { return luma[static_cast<size_t>(x)]; }), what);
  }
}

// Away from the defaults only the item's own description can say: the luminance is the weighted
// sum of red, green and blue, held in 0 .. 1; with alpha on the alpha written is the alpha
// weight times the source's alpha, held in 0 .. 1, and without it the result is opaque. Weights
// that are no finite numbers arrive as the item hands them to its program: NaN as 0, the rest
// within 1e6 of 0.
TEST_F(GeneratorPixels, MonochromeWeighsTheColourAndWithAlphaTheAlpha) {
  auto source = Source(kMonochromePixels, tfRGBA8ub4);
  const TImage image = test::ImageOf(*ReadBack(*source));
  const struct {
    std::array<float, 4> set, handed;
  } weights[] = {
      {{0.299f, 0.587f, 0.114f, 1}, {0.299f, 0.587f, 0.114f, 1}},
      {{1, 0, 0, 0}, {1, 0, 0, 0}},
      {{0, 0, 0, 1}, {0, 0, 0, 1}},
      {{0.25f, 0.25f, 0.25f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.5f}},
      {{2, -1, 0.5f, -0.5f}, {2, -1, 0.5f, -0.5f}},
      {{0, 0, 1, 3}, {0, 0, 1, 3}},
      {{kNaN, 0.5f, kInf, -kInf}, {0, 0.5f, 1e6f, -1e6f}},
      {{1e30f, 1e30f, -1e30f, kNaN}, {1e6f, 1e6f, -1e6f, 0}},
  };
  auto mono = CreateItem<TMonochromaticGenerator>();
  mono->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*mono));
  for (const bool alpha : {true, false}) {
    mono->SetAlphaEnabled(alpha);
    for (const auto& [set, w] : weights) {
      mono->SetRed(set[0]);
      mono->SetGreen(set[1]);
      mono->SetBlue(set[2]);
      mono->SetAlpha(set[3]);
      ASSERT_TRUE(WaitIdle(*mono));
      ASSERT_EQ(mono->GetFormat(), alpha ? tfLuminance8Alpha8ub2 : tfLuminance8ub1);
      const std::string what = std::string(alpha ? "with" : "without") + " alpha, weights " + std::to_string(set[0]) +
                               " " + std::to_string(set[1]) + " " + std::to_string(set[2]) + " " + std::to_string(set[3]);
      // w is captured by copy: clang 14 (the sanitizer build) captures no structured binding.
      ExpectImage(*mono, Reference(image, [&, w = w](int32_t x, int32_t y) {
                    const TColorF& c = image.At(x, y);
                    const double l = test::Clamp01(double(w[0]) * c[0] + double(w[1]) * c[1] + double(w[2]) * c[2]);
                    return TColorF{l, l, l, alpha ? test::Clamp01(double(w[3]) * c[3]) : 1.0};
                  }), what);
    }
  }
}

// An impulse in the middle of a black, opaque image.
TRgba Impulse(int32_t x, int32_t y, int32_t cx, int32_t cy) {
  return x == cx && y == cy ? TRgba{255, 255, 255, 255} : TRgba{0, 0, 0, 255};
}

void Apply(TBlurGenerator& blur, const test::TBlurSettings& s) {
  blur.SetBlurType(static_cast<TBlurType>(s.type));
  blur.SetRadius(s.radius);
  blur.SetStepSize(s.stepSize);
  blur.SetVariance(s.variance);
  blur.SetValueExp(s.valueExp);
}

std::string Describe(const test::TBlurSettings& s) {
  return TutlEnumHelper<TBlurType>::ToString(static_cast<TBlurType>(s.type)) + " radius " + std::to_string(s.radius) +
         " step " + std::to_string(s.stepSize) + " variance " + std::to_string(s.variance) + " exponent " +
         std::to_string(s.valueExp);
}

// An impulse of 1 at (cx, cy) through a blur whose every tap weighs alike: N taps on each side
// (as many whole steps as the radius holds) take 1 / (2N + 1) of each pass, so each tap of the
// picture gets 1 / (2N + 1)^2 and every other texel nothing.
TImage AlikeTapsOfAnImpulse(int32_t width, int32_t height, int32_t cx, int32_t cy, int taps, int step) {
  const auto along = [&](int32_t offset) {
    return std::abs(offset) % step == 0 && std::abs(offset) <= taps * step ? 1.0 / (2 * taps + 1) : 0.0;
  };
  TImage out{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const double v = along(x - cx) * along(y - cy);
      out.pixels.push_back({v, v, v, 1});
    }
  return out;
}

// What is known of an impulse's blur without the shader's formula: a radius under one step, or
// a Gaussian of no variance, reaches no neighbour and gives the picture back; weights that are
// alike give every tap the same share; a Gaussian is ImageMagick's -blur of the same reach and
// deviation. ImageMagick averages the bell over each texel instead of taking its value at the
// centre, which moves the weights by more than a step below a deviation of about 1.5 texels, so
// the Gaussians here are wider.
TEST_F(GeneratorPixels, BlurOfAnImpulseIsItsKernel) {
  constexpr int32_t kWidth = 15, kHeight = 11, kCx = 7, kCy = 5;
  if (!test::ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick's convert is missing";
  auto source = Picture(kWidth, kHeight, [](int32_t x, int32_t y) { return Impulse(x, y, kCx, kCy); });
  const TImage impulse = test::ImageOf(*ReadBack(*source));
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  const auto gaussian = [&](int taps, double variance) {
    const std::string operation = "-blur " + std::to_string(taps) + "x" + std::to_string(std::sqrt(variance));
    return TImage{kWidth, kHeight, test::ImageMagickResult(impulse.pixels, kWidth, kHeight, operation)};
  };
  const struct {
    test::TBlurSettings settings;
    TImage want;
  } cases[] = {
      {{1, 0.5f, 1, 0, 1}, impulse},
      {{2, 5, 1, 0, 1}, impulse},
      {{1, 2, 1, 0, 1}, AlikeTapsOfAnImpulse(kWidth, kHeight, kCx, kCy, 2, 1)},
      {{1, 3, 1, 0, 1}, AlikeTapsOfAnImpulse(kWidth, kHeight, kCx, kCy, 3, 1)},
      {{1, 3.5f, 1, 0, 1}, AlikeTapsOfAnImpulse(kWidth, kHeight, kCx, kCy, 3, 1)},
      {{2, 5, 1, 2.5f, 1}, gaussian(5, 2.5)},
      {{2, 4, 1, 3, 1}, gaussian(4, 3)},
  };
  for (const auto& [s, want] : cases) {
    Apply(*blur, s);
    ASSERT_TRUE(WaitIdle(*blur));
    ExpectImage(*blur, want, Describe(s));
  }
}

// Taps a step of S texels apart within the radius R weigh as taps one texel apart within R / S
// do, for every kernel (a Gaussian's variance scales by S^2 with the distances), so the blur of
// an impulse with the step S is the blur with the step 1 spread out S texels apart, with
// nothing between. The first case is also the alike weights, two texels apart.
TEST_F(GeneratorPixels, BlurWithAStepIsTheBlurOfUnitStepSpreadOut) {
  constexpr int32_t kCx = 100, kCy = 60;
  const struct {
    test::TBlurSettings stepped, unit;
  } cases[] = {
      {{1, 6, 2, 0, 1}, {1, 3, 1, 0, 1}},
      {{0, 7, 2, 0, 1}, {0, 3.5f, 1, 0, 1}},
      {{2, 4, 2, 6, 3}, {2, 2, 1, 1.5f, 3}},
      {{2, 9, 3, 18, 1}, {2, 3, 1, 2, 1}},
  };
  auto source = Picture(256, 128, [](int32_t x, int32_t y) { return Impulse(x, y, kCx, kCy); });
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  for (const auto& [stepped, unit] : cases) {
    const int step = static_cast<int>(stepped.stepSize);
    Apply(*blur, unit);
    ASSERT_TRUE(WaitIdle(*blur));
    const TImage unitBlur = test::ImageOf(*ReadBack(*blur));
    TImage want = unitBlur;
    for (int32_t y = 0; y < want.height; ++y)
      for (int32_t x = 0; x < want.width; ++x) {
        const int32_t dx = x - kCx, dy = y - kCy;
        const bool onTap = dx % step == 0 && dy % step == 0;
        want.At(x, y) = onTap ? unitBlur.At(kCx + dx / step, kCy + dy / step) : TColorF{0, 0, 0, 1};
      }
    Apply(*blur, stepped);
    ASSERT_TRUE(WaitIdle(*blur));
    ExpectImage(*blur, want, Describe(stepped) + " against " + Describe(unit));
  }
  // The alike taps of the first case, two texels apart, along both axes.
  Apply(*blur, cases[0].stepped);
  ASSERT_TRUE(WaitIdle(*blur));
  ExpectImage(*blur, AlikeTapsOfAnImpulse(256, 128, kCx, kCy, 3, 2), "alike taps two texels apart");
}

// Only the shader's stated formula can say what a circle's weights and a power mean other
// than the plain one make of an impulse; the reference is written from the formula in the
// header comment of blur.shdr.
TEST_F(GeneratorPixels, BlurImpulseResponseOfTheStatedFormula) {
  const test::TBlurSettings cases[] = {
      {0, 3, 1, 0, 1}, {0, 2, 1, 0, 2}, {1, 3, 1, 0, 0.5f}, {2, 5, 1, 2.5f, 2}, {2, 3, 1, 1, 1}, {1, 3, 1, 0, 0},
  };
  auto source = Picture(15, 11, [](int32_t x, int32_t y) { return Impulse(x, y, 7, 5); });
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  for (const auto& s : cases) {
    Apply(*blur, s);
    ASSERT_TRUE(WaitIdle(*blur));
    ExpectImage(*blur, test::BlurImpulseReference(15, 11, 7, 5, s), Describe(s));
  }
}

// Every kernel is symmetric, so its weighted mean keeps a linear ramp as it is, also with steps
// that fall between texels (where the texture interpolates linearly); only near the edges,
// where the taps wrap round, it may differ.
TEST_F(GeneratorPixels, BlurKeepsALinearRampAtAnyStep) {
  const test::TBlurSettings cases[] = {
      {0, 3, 1, 0, 1}, {0, 2.5f, 0.5f, 0, 1}, {1, 2, 1, 0, 1}, {1, 3, 1.5f, 0, 1}, {2, 4, 0.5f, 2, 1}, {2, 1.5f, 0.25f, 0.5f, 1},
  };
  auto source = Picture(24, 20, [](int32_t x, int32_t y) {
    const auto v = static_cast<uint8_t>(6 * x + 4 * y);
    return TRgba{v, static_cast<uint8_t>(255 - v), 100, 255};
  });
  const TImage ramp = test::ImageOf(*ReadBack(*source));
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  for (const auto& s : cases) {
    Apply(*blur, s);
    ASSERT_TRUE(WaitIdle(*blur));
    const TImage got = test::ImageOf(*ReadBack(*blur));
    for (int32_t y = 5; y < 15; ++y)
      for (int32_t x = 5; x < 19; ++x)
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_NEAR(got.At(x, y)[ch] * 255, ramp.At(x, y)[ch] * 255, 1.0)
              << Describe(s) << ", pixel (" << x << ", " << y << "), channel " << ch;
  }
}

TEST_F(GeneratorPixels, BlurKeepsAConstantImageConstantForAnySettings) {
  const test::TBlurSettings cases[] = {
      {0, 5, 1, 2.5f, 2},  {1, 20, 0.1f, 0, 3},    {2, 1e6f, 1e-6f, 1e6f, 16},   {2, kNaN, kNaN, kNaN, kNaN},
      {0, -5, -1, -2, -1}, {1, 1e30f, 1e30f, 0, 0}, {2, kInf, 1, -kInf, kInf}, {0, 64, 0.001f, 0, 1e-30f},
  };
  auto source = Picture(1024, 1024, Flat);
  const TImage image = test::ImageOf(*ReadBack(*source));
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  for (const auto& s : cases) {
    Apply(*blur, s);
    ASSERT_TRUE(WaitIdle(*blur)) << Describe(s);
    ExpectImage(*blur, image, Describe(s));
  }
}

}  // namespace
}  // namespace tsq
