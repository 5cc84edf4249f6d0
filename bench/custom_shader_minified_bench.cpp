// What a custom shader item shows of a source that its shader reads four times smaller than the
// item: red 255 on every fourth column, read at gl_TexCoord * 4, must come from the source's
// level 2 (63.75 all over), never from its level 0 alone (0 or 255 by column). The source is a
// texture item or a filter's result, at the benchmarks' size and at one that is no power of two.
// The figure is the worst pixel's distance from the source's level 2, in steps of 1/255; no
// timing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "item_bench_world.h"
#include "items/brightness_contrast_filter.h"
#include "items/custom_shader_item.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

const char* const kQuarterShader =
    "{$UNIFORM sampler2D uSource}\n{$MAIN}\n"
    "  gl_FragColor = texture2D(uSource, gl_TexCoord[0].st * 4.0);\n{$END}\n";

void WriteText(const std::string& file, const std::string& text) {
  TFileStream out(file, fmCreate);
  out.Write(text.data(), static_cast<int64_t>(text.size()));
}

void WriteStripes(const std::string& file, int32_t width, int32_t height) {
  TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{width} * height * 4);
  for (int64_t i = 0; i < int64_t{width} * height; ++i) {
    buffer[i * 4] = (i % width) % 4 == 0 ? 255 : 0;
    buffer[i * 4 + 1] = buffer[i * 4 + 2] = 0;
    buffer[i * 4 + 3] = 255;
  }
  TglBitmapData picture;
  picture.SetData(std::move(buffer), tfRGBA8ub4, width, height);
  TFileStream out(file, fmCreate);
  picture.SaveToStream(out, ftPNG);
}

// The item's result as GL holds it, in RGBA8.
std::unique_ptr<TglBitmapData> ReadBack(TItem2D& item) {
  TMemoryStream stream;
  item.SaveToStream(stream, ftRAW);
  stream.SetPosition(0);
  auto data = std::make_unique<TglBitmapData>();
  data->LoadFromStream(stream);
  data->ConvertTo(tfRGBA8ub4);
  return data;
}

// Level 2 of picture (its sides multiples of 4): the red of every 4 x 4 block.
std::vector<double> RedOfLevelTwo(const TglBitmapData& picture) {
  const int32_t w = picture.GetWidth() / 4, h = picture.GetHeight() / 4;
  std::vector<double> level(static_cast<size_t>(w) * h, 0.0);
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x)
      level[static_cast<size_t>(y / 4) * w + x / 4] += picture.Data()[(int64_t{y} * picture.GetWidth() + x) * 4] / 16.0;
  return level;
}

struct TMinifiedRead {
  int32_t width = 0, height = 0;
  bool throughFilter = false;
  double levelMean = 0, lowest = 0, highest = 0;

  // The worst pixel's distance from the level 2 texel it lands on.
  double WorstDistance() {
    TItemBenchWorld& world = TItemBenchWorld::Get();
    const std::string picture = world.Dir() + "/stripes-" + std::to_string(width) + ".png";
    const std::string shader = world.Dir() + "/quarter.shdr";
    WriteStripes(picture, width, height);
    WriteText(shader, kQuarterShader);
    auto texture = CreateItem<TTextureItem>();
    texture->LoadFromFile(picture, tfRGBA8ub4);
    world.WaitIdle(*texture);
    auto filter = CreateItem<TBrightnessContrastFilter>();
    TItem2D* source = texture.get();
    if (throughFilter) {
      filter->SetSource(0, texture.get());
      world.WaitIdle(*filter);
      source = filter.get();
    }
    auto item = CreateItem<TCustomShaderItem>();
    auto& stage = *item->GetShader(item->AddShader());
    stage.SetShaderType(GL_FRAGMENT_SHADER);
    stage.SetFilename(shader);
    item->SetSource(0, source);
    item->GetSourceItem(0)->SetUniformName("uSource");
    world.WaitIdle(*item);

    const std::vector<double> level = RedOfLevelTwo(*ReadBack(*source));
    levelMean = 0;
    for (double v : level) levelMean += v / static_cast<double>(level.size());
    const auto result = ReadBack(*item);
    const int32_t lw = width / 4, lh = height / 4;
    double worst = 0;
    lowest = 255;
    highest = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const double red = result->Data()[(int64_t{y} * width + x) * 4];
        lowest = std::min(lowest, red);
        highest = std::max(highest, red);
        worst = std::max(worst, std::abs(red - level[static_cast<size_t>(y % lh) * lw + x % lw]));
      }
    return worst;
  }
};

void AddMinifiedCase(std::vector<TBenchCase>& cases, int32_t width, int32_t height, bool throughFilter) {
  auto read = std::make_shared<TMinifiedRead>();
  read->width = width;
  read->height = height;
  read->throughFilter = throughFilter;
  TBenchCase bench;
  bench.name = std::string("custom shader reading its source 4× minified, worst pixel, from a ") +
               (throughFilter ? "filter" : "texture");
  bench.size = std::to_string(width) + " × " + std::to_string(height);
  bench.baselineName = "the source's level 2";
  bench.unit = "/255";
  bench.goal = 2;
  bench.figures = [read] {
    const double worst = read->WorstDistance();
    return TBenchFigures{worst, 0, worst, worst};
  };
  bench.note = [read] {
    char text[96];
    std::snprintf(text, sizeof text, "red %.0f to %.0f for the level's %.2f", read->lowest, read->highest,
                  read->levelMean);
    return std::string(text);
  };
  cases.push_back(bench);
}

const TBenchRegistrar customShaderMinified("custom shader minified", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (const bool throughFilter : {false, true}) {
    AddMinifiedCase(cases, BenchSide(8192), BenchSide(8192), throughFilter);
    AddMinifiedCase(cases, BenchSide(3000), BenchSide(2000), throughFilter);
  }
});

}  // namespace
}  // namespace tsq::bench
