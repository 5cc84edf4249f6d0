#pragma once
// Marks the local detail of its source: how far each texel lies from the mean of its eight
// neighbours ("data/shader/generator/noise_detect.shdr"). The result keeps the source's format
// and size.
#include "items/generator_item.h"

namespace tsq {

class TNoiseDetectionGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TNoiseDetectionGenerator";
  const char* ClassName() const override { return kClassName; }

  std::string GetDescription() const override;
  // A source brings its format and size and a new program; an empty slot keeps the last result.
  void SetSource(int32_t index, TItem2D* item) override;
  // Render thread: "uShift" is one texel of the source (whose size the result has); set again
  // whenever that size changes, and left as it was while there is no size (nothing is drawn then).
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "NoiseDetectGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/noise_detect.shdr"; }
  void SourcesChanged(TItemProperties properties) override;
};

}  // namespace tsq
