// The real shader items recomputing through the render thread and the update protocol, against
// the same GL work done directly in one context with the same programs (generated from the same
// shader files by the same loader), each result previewed the way an item previews it.
//
// Filter chain: a texture item, then levels, hue/saturation and brightness/contrast; a change of
// the levels' output maximum until the last filter has its new preview, against three passes
// and their previews.
//
// Blur: a radius change of a Gaussian blur of a texture (two separable passes) until its
// preview is updated, against the same two passes and the preview.
//
// Normal map: a level change of a normal map of a grey height texture until its preview is
// updated, against one pass and its preview.
//
// Before timing, each side's result is compared pixel by pixel: a benchmark whose items drew
// something else than the baseline (or nothing) would be worth nothing.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "bench_raw_gl.h"
#include "bench_shader_file.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/blur_fetches.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "items/normal_map_generator.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

// The two values each benchmark flips between, on both sides.
constexpr float kOutputMax[] = {0.9f, 0.8f};
constexpr float kRadius[] = {5, 6};
// The blur item's other settings, its defaults: a Gaussian of variance 2.5, step 1, exponent 2.
constexpr TBlurKernel kBlurKernel{btGaussian, 0, 1, 2.5f, 2};
constexpr float kLevel[] = {1, 2};
// The other filter values: none of them leaves the pixels as they are.
constexpr float kHue = 0.1f, kSaturation = 0.8f, kValue = 0.95f;
constexpr float kBrightness = 0.05f, kContrast = 0.2f;

// ---- what both sides start from

// The bench picture in a pixel format, and a texture item that has loaded it from a file.
struct TBenchSource {
  int size = 0;
  TglBitmapData picture;
  TItemPtr<TTextureItem> item;
};

std::unique_ptr<TBenchSource> LoadSource(int size, TglBitmapFormat format, const std::string& name) {
  auto source = std::make_unique<TBenchSource>();
  source->size = size;
  FillBenchImage(source->picture, size, format);
  const std::string file = TItemBenchWorld::Get().Dir() + "/" + name + std::to_string(size) + ".raw";
  {
    TFileStream out(file, fmCreate);
    source->picture.SaveToStream(out, ftRAW);
  }
  source->item = CreateItem<TTextureItem>();
  source->item->LoadFromFile(file, format);
  TItemBenchWorld::Get().WaitIdle(*source->item);
  return source;
}

// An item's result as RGBA8 pixels, read back through the item's own save.
std::vector<uint8_t> ItemPixels(TItem2D& item) {
  TMemoryStream stream;
  item.SaveToStream(stream, ftRAW);
  stream.SetPosition(0);
  TglBitmapData result;
  result.LoadFromStream(stream);
  if (!result.Data() || !result.ConvertTo(tfRGBA8ub4)) throw Exception("an item result cannot be read");
  return {result.Data(), result.Data() + static_cast<size_t>(result.GetWidth()) * result.GetHeight() * 4};
}

// Both sides drew the same picture, give or take the rounding of two GL paths.
void CompareResults(const char* what, const std::vector<uint8_t>& ours, const std::vector<uint8_t>& raw) {
  if (ours.size() != raw.size()) throw Exception(std::string(what) + ": the results differ in size");
  int worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - raw[i]));
  if (worst > 2) throw Exception(std::string(what) + ": the item and the raw passes differ by " + std::to_string(worst));
}

// Waits for every item and insists that the last one has a preview.
void Settle(const std::vector<TItem2D*>& items) {
  for (TItem2D* item : items) TItemBenchWorld::Get().WaitIdle(*item);
  if (!items.back()->Preview()) throw Exception("the last item has no preview");
}

// ---- the raw GL side

// One program drawn over target from source; a mipmapped source is sampled through its
// mipmaps like an item's texture, the blur's pass texture with its own linear filter.
void RawPass(GLuint program, GLuint source, bool mipmapped, const TRawTarget& target, int size) {
  gl::glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl::glViewport(0, 0, size, size);
  ClearColorBuffer();
  BeginUnitOrtho();
  if (mipmapped) {
    BindSampled(source);
  } else {
    gl::glEnable(GL_TEXTURE_2D);
    gl::glBindTexture(GL_TEXTURE_2D, source);
  }
  gl::glUseProgram(program);
  UnitQuad();
  gl::glUseProgram(0);
  UnbindItemTexture();
  EndUnitOrtho();
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

class TRawFilterChain {
public:
  explicit TRawFilterChain(const TBenchSource& source)
      : size_(source.size),
        levels_("data/shader/filter/levels.shdr", "LevelFilter"),
        hueSaturation_("data/shader/filter/hue_saturation.shdr", "HueSaturationFilter"),
        brightnessContrast_("data/shader/filter/brightness_contrast.shdr", "BrightnessContrastFilter"),
        preview_(source.size) {
    source_ = MakeRawTexture(source.picture);
    for (auto& target : targets_) target = MakeTarget(size_, size_, GL_RGBA8, GL_RGBA);
    // The values that do not change stay in their programs, as in the items' programs.
    gl::glUseProgram(levels_.ID());
    gl::glUniform1i(levels_.Location("uSampler"), 0);
    gl::glUniform3f(levels_.Location("uInput"), 0, 0.5f, 1);
    outputLocation_ = levels_.Location("uOutput");
    gl::glUseProgram(hueSaturation_.ID());
    gl::glUniform1i(hueSaturation_.Location("uSampler"), 0);
    gl::glUniform3f(hueSaturation_.Location("uHsv"), kHue, kSaturation, kValue);
    gl::glUseProgram(brightnessContrast_.ID());
    gl::glUniform1i(brightnessContrast_.Location("uSampler"), 0);
    gl::glUniform1f(brightnessContrast_.Location("uBrightness"), kBrightness);
    gl::glUniform1f(brightnessContrast_.Location("uContrast"), kContrast);
    gl::glUseProgram(0);
  }

  void Run(float outputMax) {
    TBenchGL::Context();
    gl::glUseProgram(levels_.ID());
    gl::glUniform2f(outputLocation_, 0, outputMax);
    const GLuint programs[] = {levels_.ID(), hueSaturation_.ID(), brightnessContrast_.ID()};
    GLuint from = source_;
    for (size_t i = 0; i < targets_.size(); ++i) {
      RawPass(programs[i], from, true, targets_[i], size_);
      preview_.Run(targets_[i].texture);
      from = targets_[i].texture;
    }
  }

  std::vector<uint8_t> Result() const { return ReadRawTexture(targets_.back().texture, size_, size_); }

private:
  int size_;
  TBenchShaderFileProgram levels_, hueSaturation_, brightnessContrast_;
  GLint outputLocation_ = -1;
  GLuint source_ = 0;
  std::array<TRawTarget, 3> targets_;
  TRawPreview preview_;
};

class TRawBlur {
public:
  explicit TRawBlur(const TBenchSource& source)
      : size_(source.size), program_("data/shader/generator/blur.shdr", "BlurGenerator"), preview_(source.size) {
    source_ = MakeRawTexture(source.picture);
    across_ = MakeTarget(size_, size_, GL_RGBA8, GL_RGBA);
    // Repeating like the source, as the item's second pass reads it, so that a tiling map blurs
    // across its seam.
    gl::glBindTexture(GL_TEXTURE_2D, across_.texture);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    result_ = MakeTarget(size_, size_, GL_RGBA8, GL_RGBA);
    gl::glUseProgram(program_.ID());
    gl::glUniform1i(program_.Location("uSampler"), 0);
    gl::glUniform1f(program_.Location("uStepSize"), kBlurKernel.stepSize);
    gl::glUniform1f(program_.Location("uValueExp"), kBlurKernel.valueExp);
    gl::glUniform1f(program_.Location("uVariance"), kBlurKernel.variance);
    gl::glUseProgram(0);
    radiusLocation_ = program_.Location("uRadius");
    shiftLocation_ = program_.Location("uShift");
  }

  void Run(float radius) {
    TBenchGL::Context();
    gl::glUseProgram(program_.ID());
    gl::glUniform1f(radiusLocation_, radius);
    gl::glUniform2f(shiftLocation_, 1.0f / static_cast<float>(size_), 0);
    // The source and the pass texture are filtered linearly and repeat: both let the item pair
    // its reads where the kernel allows. Exponent 2 takes the variant of mixed reads, the
    // shader's default.
    SetFetches(radius, BlurSamplingOf(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT));
    RawPass(program_.ID(), source_, true, across_, size_);
    gl::glUseProgram(program_.ID());
    gl::glUniform2f(shiftLocation_, 0, 1.0f / static_cast<float>(size_));
    SetFetches(radius, BlurSamplingOf(GL_LINEAR, GL_LINEAR, GL_REPEAT));
    RawPass(program_.ID(), across_.texture, false, result_, size_);
    preview_.Run(result_.texture);
  }

  std::vector<uint8_t> Result() const { return ReadRawTexture(result_.texture, size_, size_); }

private:
  // The reads of one pass, worked out as the item works them out; the program is in use.
  void SetFetches(float radius, TBlurSampling sampling) const {
    TBlurKernel kernel = kBlurKernel;
    kernel.radius = radius;
    ApplyBlurFetches(program_.ID(), BlurFetches(kernel, sampling));
  }

  int size_;
  TBenchShaderFileProgram program_;
  GLint radiusLocation_ = -1, shiftLocation_ = -1;
  GLuint source_ = 0;
  TRawTarget across_, result_;
  TRawPreview preview_;
};

class TRawNormalMap {
public:
  explicit TRawNormalMap(const TBenchSource& source)
      : size_(source.size),
        program_("data/shader/generator/normalmap.shdr", "NormalMapGenerator"),
        preview_(source.size) {
    source_ = MakeRawTexture(source.picture);
    result_ = MakeTarget(size_, size_, GL_RGB8, GL_RGB);
    gl::glUseProgram(program_.ID());
    gl::glUniform1i(program_.Location("uSampler"), 0);
    const float texel = 1.0f / static_cast<float>(size_);
    gl::glUniform2f(program_.Location("uShift"), texel, texel);
    gl::glUseProgram(0);
    levelLocation_ = program_.Location("uLevel");
  }

  void Run(float level) {
    TBenchGL::Context();
    gl::glUseProgram(program_.ID());
    gl::glUniform1f(levelLocation_, level);
    RawPass(program_.ID(), source_, true, result_, size_);
    preview_.Run(result_.texture);
  }

  std::vector<uint8_t> Result() const { return ReadRawTexture(result_.texture, size_, size_); }

private:
  int size_;
  TBenchShaderFileProgram program_;
  GLint levelLocation_ = -1;
  GLuint source_ = 0;
  TRawTarget result_;
  TRawPreview preview_;
};

// ---- the cases

// One benchmark's two sides and the value each flips: items[0] is the texture item's consumer
// whose value changes, the last one the item whose preview ends the change.
template <class TRaw>
struct TChangeCase {
  std::unique_ptr<TBenchSource> source;
  std::vector<TItemPtr<TItem2D>> items;
  std::unique_ptr<TRaw> raw;
  int oursSide = 0, rawSide = 0;

  std::vector<TItem2D*> Items() const {
    std::vector<TItem2D*> all;
    for (const auto& item : items) all.push_back(item.get());
    return all;
  }
};

// Both sides computed at the first value and compared, before the case is timed.
template <class TRaw>
void Prepare(TChangeCase<TRaw>& c, const char* what, float firstValue) {
  Settle(c.Items());
  c.raw = std::make_unique<TRaw>(*c.source);
  c.raw->Run(firstValue);
  CompareResults(what, ItemPixels(*c.items.back()), c.raw->Result());
}

const TBenchRegistrar filterChain("shader items: filter chain", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    auto c = std::make_shared<TChangeCase<TRawFilterChain>>();
    c->source = LoadSource(size, tfRGBA8ub4, "colour");
    auto levels = CreateItem<TLevelFilter>();
    auto hueSaturation = CreateItem<THueSaturationFilter>();
    auto brightnessContrast = CreateItem<TBrightnessContrastFilter>();
    levels->SetSource(0, c->source->item.get());
    levels->SetOutputMax(kOutputMax[0]);
    hueSaturation->SetSource(0, levels.get());
    hueSaturation->SetHue(kHue);
    hueSaturation->SetSaturation(kSaturation);
    hueSaturation->SetValue(kValue);
    brightnessContrast->SetSource(0, hueSaturation.get());
    brightnessContrast->SetBrightness(kBrightness);
    brightnessContrast->SetContrast(kContrast);
    c->items.push_back(std::move(levels));
    c->items.push_back(std::move(hueSaturation));
    c->items.push_back(std::move(brightnessContrast));
    Prepare(*c, "filter chain", kOutputMax[0]);
    cases.push_back({"texture → levels → hue/sat → bright/contrast, levels change", SizeName(size),
                     [c] {
                       auto& levels = static_cast<TLevelFilter&>(*c->items.front());
                       levels.SetOutputMax(kOutputMax[c->oursSide ^= 1]);
                       Settle(c->Items());
                     },
                     [c] { c->raw->Run(kOutputMax[c->rawSide ^= 1]); },
                     "3 raw GL passes + previews, same programs", 1.5});
  }
});

const TBenchRegistrar blur("shader items: blur", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    auto c = std::make_shared<TChangeCase<TRawBlur>>();
    c->source = LoadSource(size, tfRGBA8ub4, "colour");
    auto blurred = CreateItem<TBlurGenerator>();
    blurred->SetSource(0, c->source->item.get());
    blurred->SetRadius(kRadius[0]);
    c->items.push_back(std::move(blurred));
    Prepare(*c, "blur", kRadius[0]);
    cases.push_back({"blur radius change (2 passes)", SizeName(size),
                     [c] {
                       static_cast<TBlurGenerator&>(*c->items.front()).SetRadius(kRadius[c->oursSide ^= 1]);
                       Settle(c->Items());
                     },
                     [c] { c->raw->Run(kRadius[c->rawSide ^= 1]); }, "2 raw GL passes + preview, same program",
                     2.0});
  }
});

const TBenchRegistrar normalMap("shader items: normal map", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    auto c = std::make_shared<TChangeCase<TRawNormalMap>>();
    c->source = LoadSource(size, tfLuminance8ub1, "height");
    auto normals = CreateItem<TNormalMapGenerator>();
    normals->SetSource(0, c->source->item.get());
    normals->SetLevel(kLevel[0]);
    c->items.push_back(std::move(normals));
    Prepare(*c, "normal map", kLevel[0]);
    cases.push_back({"normal map level change", SizeName(size),
                     [c] {
                       static_cast<TNormalMapGenerator&>(*c->items.front()).SetLevel(kLevel[c->oursSide ^= 1]);
                       Settle(c->Items());
                     },
                     [c] { c->raw->Run(kLevel[c->rawSide ^= 1]); }, "1 raw GL pass + preview, same program", 2.0});
  }
});

}  // namespace
}  // namespace tsq::bench
