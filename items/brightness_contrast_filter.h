#pragma once
// Shifts the brightness and scales the contrast of the source's pixels
// ("data/shader/filter/brightness_contrast.shdr").
#include <atomic>

#include "items/filter_item.h"

namespace tsq {

class TBrightnessContrastFilter : public TFilterItem {
public:
  static constexpr const char* kClassName = "TBrightnessContrastFilter";
  const char* ClassName() const override { return kClassName; }

  float Brightness() const { return brightness_.load(); }
  float Contrast() const { return contrast_.load(); }
  void SetBrightness(float value);
  void SetContrast(float value);

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "BrightnessContrastFilter"; }
  std::string GetShaderFileName() const override { return "data/shader/filter/brightness_contrast.shdr"; }

private:
  // Read by the render thread as it sets the uniforms.
  std::atomic<float> brightness_{0};
  std::atomic<float> contrast_{0};
};

}  // namespace tsq
