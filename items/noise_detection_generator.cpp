#include "items/noise_detection_generator.h"

namespace tsq {

std::string TNoiseDetectionGenerator::GetDescription() const {
  return "NoiseDetect; " + TGeneratorItem::GetDescription();
}

void TNoiseDetectionGenerator::SetSource(int32_t index, TItem2D* item) { SetSourceTakingItsShape(index, item); }

void TNoiseDetectionGenerator::SourcesChanged(TItemProperties properties) { TakeSourceShape(properties); }

void TNoiseDetectionGenerator::ApplyUniforms() {
  TGeneratorItem::ApplyUniforms();
  TShader* shader = Shader();
  if (!shader) return;
  // The result has the source's size, which it took in the same update; the source's own
  // fields may already hold a size that this update has not reached yet.
  const int32_t width = GetWidth(), height = GetHeight();
  if (width < 1 || height < 1) return;
  shader->Uniform2f("uShift", static_cast<float>(1.0 / width), static_cast<float>(1.0 / height));
}

}  // namespace tsq
