#pragma once
// Turns the hue and scales saturation and value of the source's pixels
// ("data/shader/filter/hue_saturation.shdr").
#include <atomic>

#include "items/filter_item.h"

namespace tsq {

class THueSaturationFilter : public TFilterItem {
public:
  static constexpr const char* kClassName = "THueSaturationFilter";
  const char* ClassName() const override { return kClassName; }

  float Hue() const { return hue_.load(); }
  float Saturation() const { return saturation_.load(); }
  float Value() const { return value_.load(); }
  void SetHue(float value);
  void SetSaturation(float value);
  void SetValue(float value);

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "HueSaturationFilter"; }
  std::string GetShaderFileName() const override { return "data/shader/filter/hue_saturation.shdr"; }

private:
  // Read by the render thread as it sets the uniforms.
  std::atomic<float> hue_{0};
  std::atomic<float> saturation_{1};
  std::atomic<float> value_{1};
};

}  // namespace tsq
