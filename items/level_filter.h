#pragma once
// Maps the input range Low .. High of the source's pixels, with Middle as its mid point, to
// OutputMin .. OutputMax ("data/shader/filter/levels.shdr"). The setters keep Low < High,
// Low <= Middle <= High and OutputMin <= OutputMax.
#include <atomic>

#include "items/filter_item.h"

namespace tsq {

class TLevelFilter : public TFilterItem {
public:
  static constexpr const char* kClassName = "TLevelFilter";
  const char* ClassName() const override { return kClassName; }

  // The gap the setters leave where one bound is pushed past the other.
  static constexpr double kGap = 0.001;

  float Low() const { return low_.load(); }
  float Middle() const { return middle_.load(); }
  float High() const { return high_.load(); }
  float OutputMin() const { return outputMin_.load(); }
  float OutputMax() const { return outputMax_.load(); }
  // Low and High keep the middle at its relative place between them.
  void SetLow(float level);
  void SetHigh(float level);
  void SetMiddle(float level);
  void SetOutputMin(float level);
  void SetOutputMax(float level);

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  // High comes before Middle, so the stored middle is kept exactly.
  void LoadSettings(TutlMCFSection& section) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "LevelFilter"; }
  std::string GetShaderFileName() const override { return "data/shader/filter/levels.shdr"; }

private:
  // Where the middle lies between the bounds, in [0, 1] while they are in order.
  double MiddlePlace() const;
  // Moves one bound, then the middle to its old relative place.
  void SetBound(std::atomic<float>& bound, float level);

  // Read by the render thread as it sets the uniforms.
  std::atomic<float> low_{0};
  std::atomic<float> middle_{0.5f};
  std::atomic<float> high_{1};
  std::atomic<float> outputMin_{0};
  std::atomic<float> outputMax_{1};
};

}  // namespace tsq
