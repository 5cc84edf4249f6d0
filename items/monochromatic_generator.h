#pragma once
// Turns its source into a luminance map from weighted channels
// ("data/shader/generator/monochromatic.shdr"): the luminance is the weighted sum of red, green
// and blue. With alpha switched on (possible only while the source has alpha) the result is
// luminance-alpha, its alpha the source's alpha times the alpha weight; otherwise it is opaque
// luminance and the alpha weight plays no part.
//
// The result is a luminance format in every case: a source that announces a new format is
// treated as a new source would be as far as alpha goes, so the switch stays on only while the
// source still has alpha. A project stores the switch before it links the source: the stored
// choice waits for the source that the same load sets, until that source has a format.
#include <atomic>

#include "items/generator_item.h"
#include "items/stored_source_choice.h"

namespace tsq {

class TMonochromaticGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TMonochromaticGenerator";
  const char* ClassName() const override { return kClassName; }

  float Red() const { return red_.load(); }
  float Green() const { return green_.load(); }
  float Blue() const { return blue_.load(); }
  float Alpha() const { return alpha_.load(); }
  bool AlphaEnabled() const { return alphaEnabled_.load(); }
  bool SourceHasAlpha() const { return sourceHasAlpha_; }
  void SetRed(float value);
  void SetGreen(float value);
  void SetBlue(float value);
  void SetAlpha(float value);
  // Alpha can only be switched on while the source has alpha.
  void SetAlphaEnabled(bool enabled);
  // Rebuilds the program and picks the luminance format that the alpha switch asks for.
  void UpdateOutputFormat();

  std::string GetDescription() const override;
  void SetSource(int32_t index, TItem2D* item) override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;

  // Render thread: "HasAlpha" is the alpha switch.
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  // Render thread: "uColorWeight" holds the four weights.
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "MonochromaticGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/monochromatic.shdr"; }
  void SourcesChanged(TItemProperties properties) override;
  bool CanFinishUpdate() override;

private:
  // Takes the alpha of the source's format: the stored switch for the source it waits for, the
  // source's alpha for a new source (or one whose format was not known yet), else the current
  // switch as far as the source still has alpha.
  void AdoptAlpha(const TItem2D& source, bool newSource);

  // Read by the render thread as it sets the uniforms and builds the program.
  std::atomic<float> red_{0.299f};
  std::atomic<float> green_{0.587f};
  std::atomic<float> blue_{0.114f};
  std::atomic<float> alpha_{1.0f};
  std::atomic<bool> alphaEnabled_{false};
  bool sourceHasAlpha_ = false;
  bool sourceFormatKnown_ = false;
  // The switch a project stored, kept for the source that the same load sets.
  TStoredSourceChoice<bool> storedAlpha_;
};

}  // namespace tsq
