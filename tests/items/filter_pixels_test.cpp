// Texture -> filter chains on the real render thread: each filter's pixels against the formula of
// its shader file, for every source format kind and channel mask.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "tests/items/filter_reference.h"

namespace tsq {
namespace {

using test::TColor;
using test::TRgba;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 1e38f;

// Primaries, greys with both ends, and colours at half and quarter alpha.
const std::vector<TRgba> kFixture = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {0, 0, 0, 255},
    {128, 128, 128, 255}, {255, 255, 255, 255}, {200, 100, 50, 128}, {30, 180, 90, 64},
    {0, 0, 0, 0},       {255, 255, 255, 128}, {90, 90, 200, 128},  {10, 240, 240, 200},
};

// Sets the filter's values; the reference of the values the filter then holds.
struct TFilterCase {
  std::string name;
  std::function<void(TFilterItem&)> apply;
  std::function<TColor(const TFilterItem&, const TColor&)> reference;
};

TFilterCase HueSaturation(float hue, float saturation, float value) {
  return {"hue/saturation " + std::to_string(hue) + " " + std::to_string(saturation) + " " + std::to_string(value),
          [=](TFilterItem& f) {
            auto& h = static_cast<THueSaturationFilter&>(f);
            h.SetHue(hue);
            h.SetSaturation(saturation);
            h.SetValue(value);
          },
          [](const TFilterItem& f, const TColor& c) {
            auto& h = static_cast<const THueSaturationFilter&>(f);
            return test::HueSaturationReference(c, h.Hue(), h.Saturation(), h.Value());
          }};
}

TFilterCase BrightnessContrast(float brightness, float contrast) {
  return {"brightness/contrast " + std::to_string(brightness) + " " + std::to_string(contrast),
          [=](TFilterItem& f) {
            auto& b = static_cast<TBrightnessContrastFilter&>(f);
            b.SetBrightness(brightness);
            b.SetContrast(contrast);
          },
          [](const TFilterItem& f, const TColor& c) {
            auto& b = static_cast<const TBrightnessContrastFilter&>(f);
            return test::BrightnessContrastReference(c, b.Brightness(), b.Contrast());
          }};
}

// In the order a project applies them.
TFilterCase Levels(float low, float middle, float high, float outMin, float outMax) {
  return {"levels " + std::to_string(low) + " " + std::to_string(middle) + " " + std::to_string(high) + " " +
              std::to_string(outMin) + " " + std::to_string(outMax),
          [=](TFilterItem& f) {
            auto& l = static_cast<TLevelFilter&>(f);
            l.SetLow(low);
            l.SetHigh(high);
            l.SetMiddle(middle);
            l.SetOutputMin(outMin);
            l.SetOutputMax(outMax);
          },
          [](const TFilterItem& f, const TColor& c) {
            auto& l = static_cast<const TLevelFilter&>(f);
            return test::LevelReference(c, l.Low(), l.Middle(), l.High(), l.OutputMin(), l.OutputMax());
          }};
}

template <class Filter>
TItemPtr<TFilterItem> MakeFilter() {
  return CreateItem<Filter>();
}

struct TFilterKind {
  const char* name;
  std::function<TItemPtr<TFilterItem>()> create;
  std::vector<TFilterCase> cases;  // the first gives the defaults
};

std::vector<TFilterKind> FilterKinds() {
  return {
      {"hue/saturation", MakeFilter<THueSaturationFilter>,
       {HueSaturation(0, 1, 1), HueSaturation(0.5f, 1, 1), HueSaturation(0.25f, 2, 0.5f), HueSaturation(1, 10, 2),
        HueSaturation(0, 0, 1), HueSaturation(0.75f, 0, 0), HueSaturation(-0.3f, -1, -1), HueSaturation(2.6f, 0.4f, 1.5f),
        HueSaturation(kNaN, kInf, -kInf), HueSaturation(kHuge, -kHuge, kHuge), HueSaturation(-kInf, kNaN, kNaN)}},
      {"brightness/contrast", MakeFilter<TBrightnessContrastFilter>,
       {BrightnessContrast(0, 0), BrightnessContrast(0.25f, 0), BrightnessContrast(-0.5f, 0.3f),
        BrightnessContrast(1, -2), BrightnessContrast(-1, 0.5f), BrightnessContrast(0, 0.999f),
        BrightnessContrast(0.1f, 1), BrightnessContrast(0.1f, 5), BrightnessContrast(kNaN, kNaN),
        BrightnessContrast(kInf, -kInf), BrightnessContrast(-kHuge, kHuge)}},
      {"levels", MakeFilter<TLevelFilter>,
       {Levels(0, 0.5f, 1, 0, 1), Levels(0.2f, 0.5f, 0.8f, 0, 1), Levels(0, 0.25f, 1, 0, 1),
        Levels(0, 0.75f, 1, 0.1f, 0.9f), Levels(0.5f, 0.5f, 1, 0, 1), Levels(0, 1, 1, 0, 1), Levels(0, 0.5f, 1, 1, 1),
        Levels(0, 0.5f, 1, 0.8f, 0.2f), Levels(1, 0.5f, 0, 0, 1), Levels(-3, 0.5f, 7, -1, 2),
        Levels(kNaN, kNaN, kNaN, kNaN, kNaN), Levels(-kInf, kInf, kInf, -kInf, kInf),
        Levels(-kHuge, kHuge, kHuge, kHuge, -kHuge)}},
  };
}

class FilterPixels : public ShaderItemTest {
protected:
  // The filter's result against the reference of its source, within one step per channel.
  void ExpectReference(TFilterItem& filter, TItem2D& source, const TFilterCase& c, const std::string& what) {
    const auto sourcePixels = ReadBack(source);
    const auto result = ReadBack(filter);
    ASSERT_EQ(result->Format(), sourcePixels->Format()) << what;
    ASSERT_EQ(test::PixelCount(*result), test::PixelCount(*sourcePixels)) << what;
    const TFormatDescriptor& d = result->GetFormatDescriptor();
    const uint32_t mask = filter.EnabledChannels().Bits();
    for (int32_t i = 0; i < test::PixelCount(*result); ++i) {
      const TColor in = test::ColorAt(*sourcePixels, i);
      const TColor want = test::Masked(in, c.reference(filter, in), mask);
      const TColor got = test::ColorAt(*result, i);
      for (int ch = 0; ch < 4; ++ch) {
        if (d.Range()[ch] == 0) continue;
        const double range = d.Range()[ch];
        EXPECT_NEAR(got[ch] * range, std::round(want[ch] * range), 1.0)
            << what << ", pixel " << i << ", channel " << ch << ", source " << in[ch] * range;
      }
    }
  }
};

TEST_F(FilterPixels, EachFilterComputesItsFormulaForEveryFormatKind) {
  const TglBitmapFormat formats[] = {tfRGBA8ub4, tfRGB8ub3, tfLuminance8ub1, tfLuminance8Alpha8ub2};
  for (const TglBitmapFormat format : formats) {
    auto source = Source(kFixture, format);
    for (const TFilterKind& kind : FilterKinds()) {
      auto filter = kind.create();
      filter->SetSource(0, source.get());
      ASSERT_TRUE(WaitIdle(*filter)) << kind.name;
      EXPECT_EQ(filter->EnabledChannels(), ChannelsOfFormat(format)) << kind.name;
      const std::string formatName = TutlEnumHelper<TglBitmapFormat>::ToString(format);
      // At the defaults every filter gives the source back.
      ExpectReference(*filter, *source, kind.cases.front(), formatName + " " + kind.name + " defaults");
      ExpectSamePixels(*ReadBack(*source), *ReadBack(*filter), formatName + " " + kind.name + " identity",
                       {1, 1, 1, 1});
      for (const TFilterCase& c : kind.cases) {
        c.apply(*filter);
        ASSERT_TRUE(WaitIdle(*filter)) << c.name;
        ExpectReference(*filter, *source, c, formatName + " " + c.name);
      }
    }
  }
}

// Settings that move every channel of every pixel of the fixture below.
TEST_F(FilterPixels, ExactlyTheEnabledChannelsChangeForEveryMask) {
  const std::vector<TRgba> pixels = {{200, 100, 50, 128}, {30, 180, 90, 64}, {90, 60, 220, 200}};
  const std::pair<const char*, TFilterCase> cases[] = {
      {"hue/saturation", HueSaturation(0.5f, 0.5f, 0.7f)},
      {"brightness/contrast", BrightnessContrast(0.2f, 0.3f)},
      {"levels", Levels(0.1f, 0.3f, 0.9f, 0.05f, 0.95f)},
  };
  auto source = Source(pixels, tfRGBA8ub4);
  const auto sourcePixels = ReadBack(*source);
  for (const TFilterKind& kind : FilterKinds()) {
    const TFilterCase* settings = nullptr;
    for (const auto& [name, c] : cases)
      if (std::string(name) == kind.name) settings = &c;
    ASSERT_NE(settings, nullptr);
    auto filter = kind.create();
    filter->SetSource(0, source.get());
    settings->apply(*filter);
    ASSERT_TRUE(WaitIdle(*filter));
    for (uint32_t mask = 0; mask < 16; ++mask) {
      filter->SetEnabledChannels(ColorChannelsFromBits(mask));
      ASSERT_TRUE(WaitIdle(*filter));
      const std::string what = std::string(kind.name) + " mask " + std::to_string(mask);
      ASSERT_EQ(filter->EnabledChannels().Bits(), mask) << what;
      ExpectReference(*filter, *source, *settings, what);
      const auto result = ReadBack(*filter);
      for (int32_t i = 0; i < test::PixelCount(*result); ++i) {
        const auto got = testing_bitmap::PixelAt(*result, i), was = testing_bitmap::PixelAt(*sourcePixels, i);
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_EQ(got.data[ch] != was.data[ch], (mask & (1u << ch)) != 0) << what << ", pixel " << i << ", channel " << ch;
      }
    }
  }
}

}  // namespace
}  // namespace tsq
