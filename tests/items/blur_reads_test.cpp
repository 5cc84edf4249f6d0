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

struct TSetting {
  TBlurType type;
  float radius, stepSize, variance, valueExp;
};

std::string Describe(const TSetting& s) {
  return TutlEnumHelper<TBlurType>::ToString(s.type) + " radius " + std::to_string(s.radius) + " step " +
         std::to_string(s.stepSize) + " variance " + std::to_string(s.variance) + " exponent " +
         std::to_string(s.valueExp);
}

void Apply(TBlurGenerator& blur, const TSetting& s) {
  blur.SetBlurType(s.type);
  blur.SetRadius(s.radius);
  blur.SetStepSize(s.stepSize);
  blur.SetVariance(s.variance);
  blur.SetValueExp(s.valueExp);
}

// Every kernel with every exponent and step, at radii within and beyond the 32 taps a side
// (where the step widens), the Gaussian as wide as a third of its radius and narrower.
std::vector<TSetting> SettingsTable() {
  std::vector<TSetting> table;
  for (TBlurType type : {btAverageCircle, btAverageSquare, btGaussian})
    for (float exponent : {1.0f, 2.0f, 0.5f})
      for (float step : {1.0f, 0.5f, 2.0f, 1.5f})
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

// Pairs halve the reads of a unit step with exponent 1, and only there.
TEST(BlurFetches, PairsNeighbouringTapsOnlyForAUnitStepAndExponentOne) {
  const TBlurKernel gaussian{btGaussian, 12, 1, 16, 1};
  const TBlurFetches single = BlurFetches(gaussian, false), paired = BlurFetches(gaussian, true);
  EXPECT_EQ(single.count, 12);
  EXPECT_EQ(paired.count, 6);
  double singleTotal = single.centreWeight, pairedTotal = paired.centreWeight;
  for (int32_t i = 0; i < single.count; ++i) singleTotal += 2 * single.offsetWeight[2 * i + 1];
  for (int32_t i = 0; i < paired.count; ++i) pairedTotal += 2 * paired.offsetWeight[2 * i + 1];
  EXPECT_NEAR(singleTotal, 1, 1e-6);
  EXPECT_NEAR(pairedTotal, 1, 1e-6);
  EXPECT_GT(paired.offsetWeight[0], 1.0f);
  EXPECT_LT(paired.offsetWeight[0], 1.5f) << "the nearer tap weighs more";
  EXPECT_EQ(BlurFetches({btGaussian, 12, 1, 16, 2}, true).count, 12);
  EXPECT_EQ(BlurFetches({btGaussian, 12, 2, 16, 1}, true).count, 6) << "6 taps two texels apart";
  EXPECT_EQ(BlurFetches({btAverageSquare, 64, 1, 0, 1}, true).count, 32) << "the step widens to 2";
  EXPECT_EQ(BlurFetches({btAverageCircle, 3, 1, 0, 1}, false).count, 2) << "the tap at the rim weighs nothing";
  EXPECT_EQ(BlurFetches({btAverageSquare, 0, 1, 0, 1}, true).count, 0);
}

}  // namespace
}  // namespace blur_reads_test
}  // namespace tsq
