/*
 * Turns four channel choices into shader code and draws the result from up to two sources. Setters
 * change the choices inside update brackets and mark the shader for a rebuild;
 * ApplyShaderProperties puts the choices into the generated code, ApplyUniforms ties the samplers
 * to their texture units, and DoRender binds the second source and draws. Choices, flags and
 * source pointers are atomics because the render thread reads them while a setter may store new
 * ones.
 */
#include "items/merge_generator.h"

#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "gl/gl_loader.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"
#include "items/source_quad.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

TMergeGenerator::TMergeGenerator() {
  // The default channels read source 0. Only marked: no bracket may run before the item is
  // made, and the first source's bracket starts the build.
  useTexture0_.store(true);
  InvalidateShader();
}

void TMergeGenerator::SetChannel(TDstChannel channel, TSrcChannel src) {
  if (channels_[channel].load() == src) return;
  WithUpdate(ipSettings, [&] {
    channels_[channel].store(src);
    // Both flags are worked out afresh from all four channels, as another channel may still read
    // the source that this one left. From the default choices, moving dcRed to scSource1Red leaves
    // three channels on source 0, so both flags end up true.
    bool source0 = false, source1 = false;
    for (TDstChannel dst : kDstChannels) {
      source0 = source0 || ReadsSource0(GetChannel(dst));
      source1 = source1 || ReadsSource1(GetChannel(dst));
    }
    SetUseTexture0(source0);
    SetUseTexture1(source1);
    // Needed even when neither flag changes: going from scSource0Red to scSource0Green alters only
    // the channel's expression in the generated code.
    InvalidateShader();
  });
}

void TMergeGenerator::SetUseTexture0(bool value) { SetFlag(useTexture0_, value); }
void TMergeGenerator::SetUseTexture1(bool value) { SetFlag(useTexture1_, value); }

void TMergeGenerator::SetFlag(std::atomic<bool>& flag, bool value) {
  if (flag.load() == value) return;
  WithUpdate(ipSettings, [&] {
    flag.store(value);
    InvalidateShader();
  });
}

uint32_t TMergeGenerator::GetUsedChannels() const {
  uint32_t used = 0;
  // Channels with the same choice share one bit. The default choices have the values 1 to 4 and
  // give 2 + 4 + 8 + 16 = 30.
  for (TDstChannel dst : kDstChannels) used |= 1u << GetChannel(dst);
  return used;
}

TItem2D* TMergeGenerator::GetFirstSource() {
  for (int32_t i = 0; i < GetSourceCount(); ++i)
    if (TItem2D* source = GetSource(i)) return source;
  return nullptr;
}

std::string TMergeGenerator::GetDescription() const { return "Merge; " + TGeneratorItem::GetDescription(); }

void TMergeGenerator::SetSource(int32_t index, TItem2D* item) {
  TGeneratorItem::SetSource(index, item);
  renderSources_[index].store(item);
  WithUpdate(ipSettings, [&] {
    AdoptFirstSource();
    if (GetFirstSource()) Invalidate();
  });
}

void TMergeGenerator::AdoptFirstSource() {
  if (TItem2D* first = GetFirstSource()) {
    SetFormat(first->GetFormat());
    SetSize(first->GetWidth(), first->GetHeight());
  }
}

void TMergeGenerator::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    AdoptFirstSource();
    TGeneratorItem::SourcesChanged(properties);
  });
}

void TMergeGenerator::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("UseTexture0", TengVariant(UseTexture0()));
  generator.SetProperty("UseTexture1", TengVariant(UseTexture1()));
  for (TDstChannel dst : kDstChannels)
    generator.SetProperty(kDstChannelProperties[dst], TengVariant(kSrcChannelExpressions[GetChannel(dst)]));
}

void TMergeGenerator::ApplyUniforms() {
  TShader* shader = Shader();
  if (!shader) return;
  if (UseTexture0()) shader->Uniform1i("uSampler0", 0);
  if (UseTexture1()) shader->Uniform1i("uSampler1", 1);
}

void TMergeGenerator::DoRender() {
  // Each pointer is loaded once, so that the binding and the unbinding below agree even if
  // SetSource stores another source meanwhile.
  TItem2D* source0 = renderSources_[0].load();
  TItem2D* source1 = renderSources_[1].load();
  if (!source0 && !source1) return;
  if (source1) {
    gl::glActiveTexture(GL_TEXTURE1);
    BindSourceTexture(source1);
    gl::glActiveTexture(GL_TEXTURE0);
  }
  // Runs also when the drawing throws, and leaves unit 0 active again.
  const TScopeExit unbind([&] {
    if (!source1) return;
    gl::glActiveTexture(GL_TEXTURE1);
    UnbindItemTexture();
    gl::glActiveTexture(GL_TEXTURE0);
  });
  RenderProgramQuad(source0);
}

void TMergeGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  for (TDstChannel dst : kDstChannels)
    section.SetString(TutlEnumHelper<TDstChannel>::ToString(dst), TutlEnumHelper<TSrcChannel>::ToString(GetChannel(dst)));
}

void TMergeGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    // A channel without a stored name keeps its current choice.
    for (TDstChannel dst : kDstChannels)
      SetChannel(dst, TutlEnumHelper<TSrcChannel>::ToEnum(section.GetString(
                          TutlEnumHelper<TDstChannel>::ToString(dst), TutlEnumHelper<TSrcChannel>::ToString(GetChannel(dst)))));
  });
}

}  // namespace tsq
