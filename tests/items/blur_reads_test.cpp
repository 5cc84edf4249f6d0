// The blur's reads worked out once per setting (weights in uniforms, no powers for exponent 1,
// neighbouring taps paired into one linear read) against the program that computed every tap's
// weight and power per fragment, kept beside this test as it was: both items blur the same
// noise, and their results may differ by one step of 1/255 at most.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/stream.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "items/blur_fetches.h"
#include "items/blur_generator.h"
#include "tests/items/blur_setting.h"
#include "tests/foundation/tar_builder.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace blur_reads_test {
namespace {

constexpr const char* kPerTapShader = "data/test/blur_per_tap_weights.shdr";

// Mounts the former program once for the whole process, beside the data archive.
void MountPerTapShader() {
  static bool mounted = false;
  if (mounted) return;
  mounted = true;
  std::ifstream file(std::string(TSQ_SOURCE_DIR) + "/tests/items/data/blur_per_tap_weights.shdr");
  std::stringstream text;
  text << file.rdbuf();
  ASSERT_FALSE(text.str().empty());
  const std::string bytes = test::TarBuilder().Add(kPerTapShader, text.str()).Bytes();
  auto* archive = new TMemoryStream();
  archive->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  archive->SetPosition(0);
  VfsManager().AddOverlay(150, "", TvfsTarArchive::CreateFromStream(archive, true));
}

// The same item through the former program, which reads the same four uniforms.
class TPerTapBlur : public TBlurGenerator {
protected:
  std::string GetShaderFileName() const override { return kPerTapShader; }
};

using test::Apply;
using test::Describe;
using TSetting = test::TBlurSetting;

// Every kernel with every exponent, at radii within and beyond the 32 taps a side (where the
// step widens), the Gaussian as wide as a third of its radius and narrower; at steps of whole
// texels, where the former program read texel centres. Between texels it took the linear
// filter's coarse fractions, which the item no longer does (blur_reference_test.cpp holds it to
// the kernel itself there).
std::vector<TSetting> SettingsTable() {
  std::vector<TSetting> table;
  for (TBlurType type : {btAverageCircle, btAverageSquare, btGaussian})
    for (float exponent : {1.0f, 2.0f, 0.5f})
      for (float step : {1.0f, 2.0f})
        for (float radius : {3.0f, 12.5f, 45.0f}) {
          const float variance = type == btGaussian ? (radius == 3 ? 2.5f : radius * radius / 9) : 0;
          table.push_back({type, radius, step, variance, exponent});
        }
  return table;
}

class BlurReads : public ShaderItemTest {
protected:
  void SetUp() override {
    ShaderItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MountPerTapShader();
  }

  // Noise of every channel, the hardest picture for a read between two texels.
  TItemPtr<TTextureItem> Noise(int32_t width, int32_t height) {
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<uint8_t>(seed >> 24);
    };
    auto picture = test::PictureOf(width, height, [&](int32_t, int32_t) {
      return test::TRgba{next(), next(), next(), next()};
    });
    return Source(*picture, tfRGBA8ub4);
  }

  // Both items at the setting; the largest difference of a channel, in steps of 1/255.
  int WorstDifference(TBlurGenerator& ours, TBlurGenerator& former, const TSetting& s) {
    Apply(ours, s);
    Apply(former, s);
    EXPECT_TRUE(WaitIdle(ours));
    EXPECT_TRUE(WaitIdle(former));
    const auto a = ReadBack(ours), b = ReadBack(former);
    EXPECT_EQ(a->DataSize(), b->DataSize());
    int worst = 0;
    for (int64_t i = 0; i < std::min(a->DataSize(), b->DataSize()); ++i)
      worst = std::max(worst, std::abs(int(a->Data()[i]) - int(b->Data()[i])));
    return worst;
  }

  std::pair<TItemPtr<TBlurGenerator>, TItemPtr<TPerTapBlur>> Pair(TItem2D& source) {
    auto ours = CreateItem<TBlurGenerator>();
    auto former = CreateItem<TPerTapBlur>();
    ours->SetSource(0, &source);
    former->SetSource(0, &source);
    return {std::move(ours), std::move(former)};
  }
};

TEST_F(BlurReads, EveryKernelExponentStepAndRadiusGivesTheFormerResultWithinAStep) {
  auto source = Noise(256, 160);
  auto [ours, former] = Pair(*source);
  for (const TSetting& s : SettingsTable()) EXPECT_LE(WorstDifference(*ours, *former, s), 1) << Describe(s);
}

// Paired reads need a linear filter and a wrap that treats each texel past the edge alike; a
// source sampled otherwise is read tap by tap in the first pass, and gives the same result too.
TEST_F(BlurReads, EverySamplingOfTheSourceGivesTheFormerResultWithinAStep) {
  const struct {
    GLenum minFilter, magFilter, wrap;
  } samplings[] = {
      {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT}, {GL_NEAREST, GL_NEAREST, GL_REPEAT},
      {GL_LINEAR, GL_LINEAR, GL_CLAMP},                {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
      {GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT},      {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_BORDER},
  };
  const TSetting settings[] = {{btGaussian, 12, 1, 16, 1}, {btAverageSquare, 5, 1, 0, 1}, {btAverageCircle, 7, 1, 0, 2}};
  auto source = Noise(96, 64);
  auto [ours, former] = Pair(*source);
  for (const auto& sampling : samplings) {
    source->SetTextureMinFilter(sampling.minFilter);
    source->SetTextureMagFilter(sampling.magFilter);
    source->SetTextureWrapS(sampling.wrap);
    source->SetTextureWrapT(sampling.wrap);
    ASSERT_TRUE(WaitIdle(*source));
    for (const TSetting& s : settings)
      EXPECT_LE(WorstDifference(*ours, *former, s), 1)
          << Describe(s) << ", filters " << sampling.minFilter << "/" << sampling.magFilter << ", wrap " << sampling.wrap;
  }
}

// The size users blur at, with the σ 4 Gaussian and the plain average.
TEST_F(BlurReads, A4096PictureGivesTheFormerResultWithinAStep) {
  auto source = Noise(4096, 4096);
  auto [ours, former] = Pair(*source);
  EXPECT_LE(WorstDifference(*ours, *former, {btGaussian, 12, 1, 16, 1}), 1);
}

double TotalWeight(const TBlurFetches& f) {
  double total = f.centreWeight;
  for (int32_t i = 0; i < f.count; ++i) total += 2 * f.fetches[4 * i + 1];
  return total;
}

// Through a linear filter the taps between texels become reads at texel centres mixed in the
// program, shares of exponent 1 gather on whole texels, and only the outer texels of small
// weight are paired; through any other filter every tap is read where it lies.
TEST(BlurFetches, ReadsTexelCentresAndPairsOnlyTheOuterTexelsOfSmallWeight) {
  const TBlurKernel gaussian{btGaussian, 12, 1, 16, 1};
  const TBlurFetches single = BlurFetches(gaussian, TBlurSampling::AsFiltered);
  const TBlurFetches paired = BlurFetches(gaussian, TBlurSampling::Linear);
  EXPECT_EQ(single.count, 12);
  EXPECT_LT(paired.count, 12);
  EXPECT_GT(paired.count, 6) << "the heavy taps near the centre stay single reads";
  EXPECT_NEAR(TotalWeight(single), 1, 1e-6);
  EXPECT_NEAR(TotalWeight(paired), 1, 1e-6);
  EXPECT_EQ(paired.fetches[0], 1.0f);
  const float outer = paired.fetches[4 * (paired.count - 1)];
  EXPECT_GT(outer, 11.0f);
  EXPECT_LT(outer, 11.5f) << "the nearer texel of a pair weighs more";
  EXPECT_EQ(BlurFetches({btGaussian, 12, 1, 16, 2}, TBlurSampling::Linear).count, 12) << "no pairs with powers";
  EXPECT_EQ(BlurFetches({btAverageCircle, 3, 1, 0, 1}, TBlurSampling::AsFiltered).count, 2)
      << "the tap at the rim weighs nothing";
  EXPECT_EQ(BlurFetches({btAverageSquare, 0, 1, 0, 1}, TBlurSampling::Linear).count, 0);
  // Half a texel apart: the taps' shares on whole texels, offsets in multiples of the step.
  const TBlurFetches half = BlurFetches({btAverageSquare, 1, 0.5f, 0, 1}, TBlurSampling::Linear);
  ASSERT_EQ(half.count, 1);
  EXPECT_NEAR(half.centreWeight, 0.4, 1e-6) << "(1 + 2 * 0.5) of 5 taps";
  EXPECT_EQ(half.fetches[0], 2.0f);
  EXPECT_NEAR(half.fetches[1], 0.3, 1e-6) << "(0.5 + 1) of 5 taps";
  EXPECT_EQ(half.fetches[2], 0.0f);
  // With powers a tap between texels is mixed in the program.
  const TBlurFetches mixed = BlurFetches({btAverageSquare, 3, 1.5f, 0, 2}, TBlurSampling::Linear);
  ASSERT_EQ(mixed.count, 2);
  EXPECT_EQ(mixed.fetches[0], 1.0f / 1.5f);
  EXPECT_FLOAT_EQ(mixed.fetches[2], 0.5f);
  EXPECT_EQ(mixed.fetches[4], 2.0f);
  EXPECT_EQ(mixed.fetches[6], 0.0f);
}

// Each kind of reads is a variant of the program, chosen by the exponent alone, so that a change
// of reach or step never rebuilds it: exponent 1 reads once per fetch, another exponent mixes.
TEST(BlurFetches, TheKindOfReadsFollowsTheExponent) {
  const struct {
    TBlurKernel kernel;
    TBlurReads reads;
  } cases[] = {
      {{btGaussian, 12, 1, 16, 1}, brPlain},
      {{btAverageSquare, 3, 1.5f, 0, 1}, brPlain},
      {{btGaussian, 12, 1, 16, 2}, brPowersBetweenTexels},
      {{btAverageSquare, 3, 1.5f, 0, 0.5f}, brPowersBetweenTexels},
  };
  for (const auto& [kernel, reads] : cases)
    EXPECT_EQ(BlurReadsOf(kernel), reads) << kernel.radius << " " << kernel.stepSize << " " << kernel.valueExp;
  // Exponent 1 gathers every tap on whole texels, a step between texels too: 32 taps reach 48
  // texels, which need more reads than 32 taps.
  const TBlurFetches gathered = BlurFetches({btAverageSquare, 48, 1.5f, 0, 1}, TBlurSampling::Linear);
  ASSERT_GT(gathered.count, 0);
  EXPECT_NEAR(TotalWeight(gathered), 1, 1e-6);
  EXPECT_GT(gathered.fetches[4 * (gathered.count - 1)] * 1.5f, 47.0f) << "the outermost texel is read";
  for (int32_t i = 0; i < gathered.count; ++i) EXPECT_EQ(gathered.fetches[4 * i + 2], 0.0f) << "read " << i;
}

}  // namespace
}  // namespace blur_reads_test
}  // namespace tsq
