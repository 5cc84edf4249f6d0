#pragma once
// Blurs its source in two separable passes ("data/shader/generator/blur.shdr"): across into a
// pass framebuffer of the item's own size and format, then down from it into the result. The
// kernel is a property of the program (rebuilt when it changes); reach, step, variance and value
// exponent are uniforms. The result keeps the source's format and size.
#include <atomic>
#include <memory>

#include "items/blur_fetches.h"
#include "items/blur_type.h"
#include "items/generator_item.h"

namespace tsq {

class TglcFrameBufferObject;
class TglcTextureBuffer;

class TBlurGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TBlurGenerator";
  const char* ClassName() const override { return kClassName; }

  TBlurGenerator();
  ~TBlurGenerator() override;

  float Radius() const { return radius_.load(); }
  float StepSize() const { return stepSize_.load(); }
  float Variance() const { return variance_.load(); }
  float ValueExp() const { return valueExp_.load(); }
  TBlurType BlurType() const { return blurType_.load(); }
  void SetRadius(float value);
  void SetStepSize(float value);
  void SetVariance(float value);
  void SetValueExp(float value);
  void SetBlurType(TBlurType value);

  std::string GetDescription() const override;
  void SetSource(int32_t index, TItem2D* item) override;
  void SaveSettings(TutlMCFSection& section) override;
  // An unknown "BlurType" name raises the enumeration's conversion error.
  void LoadSettings(TutlMCFSection& section) override;

  void FinishGL() override;
  // Render thread: "BlurType" is the kernel's ordinal, "Reads" the kind of reads its passes take
  // (TBlurReads).
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  // Render thread: reach, step and exponent; the variance only for the Gaussian kernel.
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "BlurGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/blur.shdr"; }
  void SourcesChanged(TItemProperties properties) override;
  void UpdateBufferSize() override;
  void UpdateBufferFormat() override;
  // Render thread: the first pass into the pass framebuffer, then the inherited content job,
  // whose draw (DoRender) is the second pass.
  void Render() override;
  void DoRender() override;

  // Render thread: makes the pass framebuffer and its texture in the item's format and size as
  // far as they are known; false when it has no texture to draw into.
  bool SetupPassBuffer();

private:
  // The settings as the program gets them: finite, NaN as the neutral value.
  TBlurKernel Kernel() const;
  void SetReachSetting(std::atomic<float>& field, float value);
  void ApplyFetches(TShader& shader, TBlurSampling sampling);
  // Render thread: the pass texture wraps as the source does.
  void WrapPassTextureAs(const TItem2D& source);
  // A texture of a size to draw into and sample from.
  bool HasPassTexture() const;
  // Draws the source through the bound program over the whole of the bound framebuffer.
  void DrawPass(const TItem2D& source, TglcTextureBuffer* passTexture);

  // Render thread.
  std::unique_ptr<TglcFrameBufferObject> passFrameBuffer_;
  TglcTextureBuffer* passTextureBuffer_ = nullptr;  // owned by the pass framebuffer

  // Read by the render thread as it sets the uniforms and builds the program.
  std::atomic<float> radius_{5.0f};
  std::atomic<float> stepSize_{1.0f};
  std::atomic<float> variance_{2.5f};
  std::atomic<TBlurType> blurType_{btGaussian};
  std::atomic<float> valueExp_{2.0f};
};

}  // namespace tsq
