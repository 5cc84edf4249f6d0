#pragma once
// Derives a normal map from a height source ("Source"), optionally weighted by a mask ("Mask"),
// with a strength (Level) and a linear or exponential response
// ("data/shader/generator/normalmap.shdr"). The result is always RGB8 of the source's size.
#include <atomic>

#include "items/generator_item.h"

namespace tsq {

class TNormalMapGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TNormalMapGenerator";
  const char* ClassName() const override { return kClassName; }

  float Level() const { return level_.load(); }
  bool Exponential() const { return exponential_.load(); }
  // A new level only sets the uniforms again; the response rebuilds the program.
  void SetLevel(float value);
  void SetExponential(bool value);

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;

  int32_t GetSourceCount() const override { return 2; }
  std::string GetSourceName(int32_t index) const override;
  void SetSource(int32_t index, TItem2D* item) override;

  // Render thread.
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "NormalMapGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/normalmap.shdr"; }
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;

private:
  // Read by the render thread.
  std::atomic<float> level_{1.0f};
  std::atomic<bool> exponential_{false};
  std::atomic<TItem2D*> renderMask_{nullptr};
};

}  // namespace tsq
