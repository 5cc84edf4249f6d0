// Texture -> filter chains on the real render thread: each filter's pixels for every source
// format kind and channel mask, against ImageMagick's operation of the same meaning where it
// has one (HSB -modulate, -brightness-contrast, -level), else against what the setting means.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "tests/items/filter_reference.h"
#include "tests/items/imagemagick_reference.h"

namespace tsq {
namespace {

using test::TColorF;
using test::TRgba;
using TColors = std::vector<TColorF>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 1e38f;

// Primaries, greys with both ends, and colours at half and quarter alpha.
const std::vector<TRgba> kFixture = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {0, 0, 0, 255},
    {128, 128, 128, 255}, {255, 255, 255, 255}, {200, 100, 50, 128}, {30, 180, 90, 64},
    {0, 0, 0, 0},       {255, 255, 255, 128}, {90, 90, 200, 128},  {10, 240, 240, 200},
};

std::string Percent(double v) { return std::to_string(v * 100) + "%"; }

// Sets the filter's values; what every channel of the source's colours becomes with the values
// the filter then holds (the channel mask applies afterwards).
struct TFilterCase {
  std::string name;
  std::function<void(TFilterItem&)> apply;
  std::function<TColors(const TFilterItem&, const TColors&)> expected;
};

void SetHueSaturation(TFilterItem& f, float hue, float saturation, float value) {
  auto& h = static_cast<THueSaturationFilter&>(f);
  h.SetHue(hue);
  h.SetSaturation(saturation);
  h.SetValue(value);
}

std::string HueSaturationName(float hue, float saturation, float value) {
  return "hue/saturation " + std::to_string(hue) + " " + std::to_string(saturation) + " " + std::to_string(value);
}

// Within what a colour can have (saturation and value at most 1), ImageMagick's HSB modulation:
// value and saturation in percent, the hue as 100 plus 200 percent per turn.
TFilterCase HueSaturation(float hue, float saturation, float value) {
  return {HueSaturationName(hue, saturation, value), [=](TFilterItem& f) { SetHueSaturation(f, hue, saturation, value); },
          [=](const TFilterItem&, const TColors& colors) {
            const double huePercent = 100 + 200 * test::Fract(hue);
            return test::ImageMagickResult(colors, "-define modulate:colorspace=HSB -modulate " +
                                                       std::to_string(value * 100) + "," +
                                                       std::to_string(saturation * 100) + "," + std::to_string(huePercent));
          }};
}

// Beyond full saturation or full value, where ImageMagick lets the colour leave its range.
TFilterCase SaturatingHueSaturation(float hue, float saturation, float value) {
  return {HueSaturationName(hue, saturation, value), [=](TFilterItem& f) { SetHueSaturation(f, hue, saturation, value); },
          [=](const TFilterItem&, const TColors& colors) {
            TColors out;
            for (const TColorF& c : colors) out.push_back(test::HueSaturationValue(c, hue, saturation, value));
            return out;
          }};
}

// ImageMagick's -brightness-contrast B,C draws a line of slope tan((C / 100 + 1) * pi / 4)
// through the middle grey and raises it by B percent times (1 + slope) / 2. The program's
// contrast sets that slope as 1 / (1 - contrast), at most 256, and its brightness is added
// whole, so C is the slope's angle and B the brightness divided by (1 + slope) / 2.
TFilterCase BrightnessContrast(float brightness, float contrast) {
  return {"brightness/contrast " + std::to_string(brightness) + " " + std::to_string(contrast),
          [=](TFilterItem& f) {
            auto& b = static_cast<TBrightnessContrastFilter&>(f);
            b.SetBrightness(brightness);
            b.SetContrast(contrast);
          },
          [=](const TFilterItem&, const TColors& colors) {
            const double slope = 1.0 / std::max(1.0 - contrast, 1.0 / 256);
            const double contrastPercent = 100 * (4 * std::atan(slope) / M_PI - 1);
            const double brightnessPercent = 100 * brightness * 2 / (1 + slope);
            char arguments[128];
            std::snprintf(arguments, sizeof arguments, "-channel RGBA -brightness-contrast %.17g,%.17g",
                          brightnessPercent, contrastPercent);
            return test::ImageMagickResult(colors, arguments);
          }};
}

void SetLevels(TFilterItem& f, float low, float middle, float high, float outMin, float outMax) {
  auto& l = static_cast<TLevelFilter&>(f);
  // In the order a project applies them.
  l.SetLow(low);
  l.SetHigh(high);
  l.SetMiddle(middle);
  l.SetOutputMin(outMin);
  l.SetOutputMax(outMax);
}

// ImageMagick's -level maps Low .. High onto 0 .. 1 with the power 1 / gamma, and +level 0 .. 1
// onto OutputMin .. OutputMax. The middle is the input that goes to the middle of the output, so
// gamma is log(m) / log(0.5) for its place m between Low and High; the program keeps m 1/1024
// away from either end, where the power would be 0 or infinite.
TFilterCase Levels(float low, float middle, float high, float outMin, float outMax) {
  return {"levels " + std::to_string(low) + " " + std::to_string(middle) + " " + std::to_string(high) + " " +
              std::to_string(outMin) + " " + std::to_string(outMax),
          [=](TFilterItem& f) { SetLevels(f, low, middle, high, outMin, outMax); },
          [](const TFilterItem& f, const TColors& colors) {
            auto& l = static_cast<const TLevelFilter&>(f);
            const double low = l.Low(), high = l.High();
            const double m = std::clamp((l.Middle() - low) / (high - low), 1.0 / 1024, 1 - 1.0 / 1024);
            const double gamma = std::log(m) / std::log(0.5);
            char arguments[256];
            std::snprintf(arguments, sizeof arguments, "-channel RGBA -level %s,%s,%.17g +level %s,%s",
                          Percent(low).c_str(), Percent(high).c_str(), gamma, Percent(l.OutputMin()).c_str(),
                          Percent(l.OutputMax()).c_str());
            return test::ImageMagickResult(colors, arguments);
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
       {HueSaturation(0, 1, 1), HueSaturation(0.5f, 1, 1), HueSaturation(0.25f, 0.5f, 0.5f),
        HueSaturation(0.75f, 0, 0.8f), HueSaturation(-0.3f, 0.4f, 1), HueSaturation(2.6f, 0.7f, 0.9f),
        HueSaturation(0, 1, 0), SaturatingHueSaturation(0.25f, 2, 0.5f), SaturatingHueSaturation(1, 10, 2),
        SaturatingHueSaturation(0.6f, 0.5f, 1.5f)}},
      {"brightness/contrast", MakeFilter<TBrightnessContrastFilter>,
       {BrightnessContrast(0, 0), BrightnessContrast(0.25f, 0), BrightnessContrast(-0.5f, 0.3f),
        BrightnessContrast(1, -2), BrightnessContrast(-1, 0.5f), BrightnessContrast(0, 0.999f),
        BrightnessContrast(0.1f, 1), BrightnessContrast(0.1f, 5)}},
      {"levels", MakeFilter<TLevelFilter>,
       {Levels(0, 0.5f, 1, 0, 1), Levels(0.2f, 0.5f, 0.8f, 0, 1), Levels(0, 0.25f, 1, 0, 1),
        Levels(0, 0.75f, 1, 0.1f, 0.9f), Levels(0.5f, 0.5f, 1, 0, 1), Levels(0, 1, 1, 0, 1), Levels(0, 0.5f, 1, 1, 1),
        Levels(0, 0.5f, 1, 0.8f, 0.2f), Levels(1, 0.5f, 0, 0, 1), Levels(-3, 0.5f, 7, -1, 2)}},
  };
}

class FilterPixels : public ShaderItemTest {
protected:
  void SetUp() override {
    ShaderItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!test::ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick's convert is missing";
  }

  static TColors ColorsOf(const TglBitmapData& data) {
    TColors colors;
    for (int32_t i = 0; i < test::PixelCount(data); ++i) colors.push_back(test::ColorAt(data, i));
    return colors;
  }

  // The filter's result against the expected colours of its source, within one step per
  // channel that the result has.
  void ExpectReference(TFilterItem& filter, TItem2D& source, const TFilterCase& c, const std::string& what) {
    const auto sourcePixels = ReadBack(source);
    const auto result = ReadBack(filter);
    ASSERT_EQ(result->Format(), sourcePixels->Format()) << what;
    ASSERT_EQ(test::PixelCount(*result), test::PixelCount(*sourcePixels)) << what;
    const TColors in = ColorsOf(*sourcePixels);
    const TColors expected = c.expected(filter, in);
    ASSERT_EQ(expected.size(), in.size()) << what;
    const TFormatDescriptor& d = result->GetFormatDescriptor();
    const uint32_t mask = filter.EnabledChannels().Bits();
    for (int32_t i = 0; i < test::PixelCount(*result); ++i) {
      const TColorF want = test::Masked(in[i], expected[i], mask);
      const TColorF got = test::ColorAt(*result, i);
      for (int ch = 0; ch < 4; ++ch) {
        if (d.Range()[ch] == 0) continue;
        const double range = d.Range()[ch];
        EXPECT_NEAR(got[ch] * range, std::round(want[ch] * range), 1.0)
            << what << ", pixel " << i << ", channel " << ch << ", source " << in[i][ch] * range;
      }
    }
  }
};

TEST_F(FilterPixels, EachFilterComputesItsOperationForEveryFormatKind) {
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

// Settings that are no finite numbers (or too large to be meant) give the pixels of the values
// the item hands to its program instead: NaN as the setting's neutral value, the rest held
// within 1e6 of 0.
TEST_F(FilterPixels, SettingsThatAreNoFiniteNumbersActAsTheValuesTheItemHands) {
  struct TCase {
    const char* kind;
    std::function<void(TFilterItem&, const std::array<float, 5>&)> set;
    std::function<std::array<float, 5>(const TFilterItem&)> held;
    std::array<float, 5> neutral;
    std::vector<std::array<float, 5>> values;
  };
  const TCase cases[] = {
      {"hue/saturation", [](TFilterItem& f, const std::array<float, 5>& v) { SetHueSaturation(f, v[0], v[1], v[2]); },
       [](const TFilterItem& f) {
         auto& h = static_cast<const THueSaturationFilter&>(f);
         return std::array<float, 5>{h.Hue(), h.Saturation(), h.Value(), 0, 0};
       },
       {0, 1, 1, 0, 0},
       {{kNaN, kInf, -kInf}, {kHuge, -kHuge, kHuge}, {-kInf, kNaN, kNaN}}},
      {"brightness/contrast",
       [](TFilterItem& f, const std::array<float, 5>& v) {
         auto& b = static_cast<TBrightnessContrastFilter&>(f);
         b.SetBrightness(v[0]);
         b.SetContrast(v[1]);
       },
       [](const TFilterItem& f) {
         auto& b = static_cast<const TBrightnessContrastFilter&>(f);
         return std::array<float, 5>{b.Brightness(), b.Contrast(), 0, 0, 0};
       },
       {0, 0, 0, 0, 0},
       {{kNaN, kNaN}, {kInf, -kInf}, {-kHuge, kHuge}}},
      {"levels", [](TFilterItem& f, const std::array<float, 5>& v) { SetLevels(f, v[0], v[1], v[2], v[3], v[4]); },
       [](const TFilterItem& f) {
         auto& l = static_cast<const TLevelFilter&>(f);
         return std::array<float, 5>{l.Low(), l.Middle(), l.High(), l.OutputMin(), l.OutputMax()};
       },
       {0, 0.5f, 1, 0, 1},
       {{kNaN, kNaN, kNaN, kNaN, kNaN}, {-kInf, kInf, kInf, -kInf, kInf}, {-kHuge, kHuge, kHuge, kHuge, -kHuge}}},
  };
  auto source = Source(kFixture, tfRGBA8ub4);
  const auto kinds = FilterKinds();
  for (const TCase& c : cases) {
    const TFilterKind& kind = *std::find_if(kinds.begin(), kinds.end(), [&](auto& k) { return k.name == std::string(c.kind); });
    auto extreme = kind.create();
    auto handed = kind.create();
    for (auto* f : {extreme.get(), handed.get()}) f->SetSource(0, source.get());
    for (const auto& values : c.values) {
      c.set(*extreme, values);
      std::array<float, 5> finite = c.held(*extreme);
      for (size_t i = 0; i < finite.size(); ++i) finite[i] = test::AsHanded(finite[i], c.neutral[i]);
      c.set(*handed, finite);
      ASSERT_EQ(c.held(*handed), finite) << c.kind << ": the finite values are held as they are";
      ASSERT_TRUE(WaitIdle(*extreme));
      ASSERT_TRUE(WaitIdle(*handed));
      ExpectSamePixels(*ReadBack(*handed), *ReadBack(*extreme), std::string(c.kind) + " " + std::to_string(values[0]),
                       {0, 0, 0, 0});
    }
  }
}

// Settings that move every channel of every pixel of the fixture below; hue, saturation and
// value are colour operations and leave alpha as it is, also where the channel set holds it.
TEST_F(FilterPixels, ExactlyTheEnabledChannelsChangeForEveryMask) {
  const std::vector<TRgba> pixels = {{200, 100, 50, 128}, {30, 180, 90, 64}, {90, 60, 220, 200}};
  const struct {
    const char* kind;
    TFilterCase settings;
    uint32_t changes;  // the channels the filter changes at all
  } cases[] = {
      {"hue/saturation", HueSaturation(0.5f, 0.5f, 0.7f), 0x7},
      {"brightness/contrast", BrightnessContrast(0.2f, 0.3f), 0xF},
      {"levels", Levels(0.1f, 0.3f, 0.9f, 0.05f, 0.95f), 0xF},
  };
  auto source = Source(pixels, tfRGBA8ub4);
  const auto sourcePixels = ReadBack(*source);
  for (const TFilterKind& kind : FilterKinds()) {
    const auto* c = &*std::find_if(std::begin(cases), std::end(cases), [&](auto& c) { return c.kind == std::string(kind.name); });
    auto filter = kind.create();
    filter->SetSource(0, source.get());
    c->settings.apply(*filter);
    ASSERT_TRUE(WaitIdle(*filter));
    for (uint32_t mask = 0; mask < 16; ++mask) {
      filter->SetEnabledChannels(ColorChannelsFromBits(mask));
      ASSERT_TRUE(WaitIdle(*filter));
      const std::string what = std::string(kind.name) + " mask " + std::to_string(mask);
      ASSERT_EQ(filter->EnabledChannels().Bits(), mask) << what;
      ExpectReference(*filter, *source, c->settings, what);
      const auto result = ReadBack(*filter);
      for (int32_t i = 0; i < test::PixelCount(*result); ++i) {
        const auto got = testing_bitmap::PixelAt(*result, i), was = testing_bitmap::PixelAt(*sourcePixels, i);
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_EQ(got.data[ch] != was.data[ch], (mask & c->changes & (1u << ch)) != 0)
              << what << ", pixel " << i << ", channel " << ch;
      }
    }
  }
}

}  // namespace
}  // namespace tsq
