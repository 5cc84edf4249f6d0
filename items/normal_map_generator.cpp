/*
 * Feeds a shader that turns the height source in slot 0 into an RGB8 normal map, with an optional
 * mask in slot 1. The setters store values in atomics and invalidate either the uniforms or the
 * whole program. The render thread reads those atomics in ApplyShaderProperties, ApplyUniforms and
 * DoRender, the mask through a copy that SetSource refreshes.
 */
#include "items/normal_map_generator.h"

#include <algorithm>

#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "gl/gl_loader.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

void TNormalMapGenerator::SetLevel(float value) {
  if (value == level_.load()) return;
  WithUpdate(ipSettings, [&] {
    level_.store(value);
    InvalidateUniforms();
  });
}

void TNormalMapGenerator::SetExponential(bool value) {
  // Unlike the level, this choice is a property of the program, so new uniforms alone would not
  // show it.
  if (value == exponential_.load()) return;
  WithUpdate(ipSettings, [&] {
    exponential_.store(value);
    InvalidateShader();
  });
}

std::string TNormalMapGenerator::GetDescription() const { return "NormalMap; " + TGeneratorItem::GetDescription(); }

std::string TNormalMapGenerator::GetSourceName(int32_t index) const {
  if (index == 0) return "Source";
  if (index == 1) return "Mask";
  return TGeneratorItem::GetSourceName(index);
}

void TNormalMapGenerator::SetSource(int32_t index, TItem2D* item) {
  TGeneratorItem::SetSource(index, item);
  // The base call comes first because the mask is read back from the slot it fills.
  renderMask_.store(GetSource(1));
  WithUpdate(ipSettings, [&] {
    // Without a height source the last size stays.
    if (TItem2D* height = GetSource(0)) SetSize(height->GetWidth(), height->GetHeight());
    SetFormat(tfRGB8ub3);
    // "HasMask" may have changed.
    InvalidateShader();
  });
}

void TNormalMapGenerator::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    TItem2D* height = GetSource(0);
    if (height && properties.Contains(ipSize)) SetSize(height->GetWidth(), height->GetHeight());
    TGeneratorItem::SourcesChanged(properties);
  });
}

void TNormalMapGenerator::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("HasMask", TengVariant(renderMask_.load() != nullptr));
  generator.SetProperty("Exponential", TengVariant(Exponential()));
}

void TNormalMapGenerator::ApplyUniforms() {
  TGeneratorItem::ApplyUniforms();
  TShader* shader = Shader();
  if (!shader) return;
  shader->Uniform1f("uLevel", Level());
  // One texel in texture coordinates: 512 by 256 gives 1/512 and 1/256. The minimum of 1 avoids a
  // division by zero while there is no size.
  shader->Uniform2f("uShift", 1.0f / static_cast<float>(std::max(GetWidth(), 1)),
                    1.0f / static_cast<float>(std::max(GetHeight(), 1)));
  if (renderMask_.load()) shader->Uniform1i("uMaskSampler", 1);
}

void TNormalMapGenerator::DoRender() {
  TItem2D* mask = renderMask_.load();
  if (mask) {
    gl::glActiveTexture(GL_TEXTURE1);
    BindSourceTexture(mask);
    gl::glActiveTexture(GL_TEXTURE0);
  }
  // Runs even if the base draw throws, and tests the pointer read above, so a mask changed
  // meanwhile cannot leave unit 1 bound.
  const TScopeExit unbindMask([&] {
    if (!mask) return;
    gl::glActiveTexture(GL_TEXTURE1);
    UnbindItemTexture();
    gl::glActiveTexture(GL_TEXTURE0);
  });
  TGeneratorItem::DoRender();
}

void TNormalMapGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  section.SetFloat("Level", Level());
  section.SetBool("Exponential", Exponential());
}

void TNormalMapGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    // A missing key keeps the current value.
    SetLevel(static_cast<float>(section.GetFloat("Level", Level())));
    SetExponential(section.GetBool("Exponential", Exponential()));
  });
}

}  // namespace tsq
