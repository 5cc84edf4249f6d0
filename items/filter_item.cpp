#include "items/filter_item.h"

#include "foundation/exceptions.h"
#include "foundation/mcf_section.h"
#include "items/source_quad.h"
#include "shaderfile/shader_generator.h"

namespace tsq {
namespace {

TColorChannels Without(TColorChannels channels, TColorChannels removed) {
  return ColorChannelsFromBits(channels.Bits() & ~removed.Bits());
}

}  // namespace

std::string TFilterItem::GetSourceName(int32_t index) const {
  CheckSourceIndex(index);
  return "Source";
}

void TFilterItem::SetSource(int32_t index, TItem2D* item) {
  if (index != 0) throw EOutOfRange(index, 0, 0);
  WithUpdate(TItemProperties(), [&] {
    TBufferedShaderItem::SetSource(0, item);
    renderSource_.store(item);
    storedChannels_.SourceSet(item);
    if (!item) return;
    SetFormat(item->GetFormat());
    SetSize(item->GetWidth(), item->GetHeight());
    AdoptChannels(*item, true);
    Invalidate();
  });
}

// The rule: a filter changes every channel its source has, except those the user switched off
// (by a channel box, or in the project it was loaded from). A new source starts without any
// switched off, as a fresh link; a source whose format loses a channel and gains it back gets it
// enabled again unless the user had switched it off.
void TFilterItem::AdoptChannels(const TItem2D& source, bool newSource) {
  availableChannels_ = ChannelsOfFormat(source.GetFormat());
  if (newSource) switchedOff_ = TColorChannels();
  if (auto stored = storedChannels_.TakeFor(source, !availableChannels_.Empty())) {
    SetEnabledChannels(*stored);
    return;
  }
  ApplyEnabledChannels(Without(availableChannels_, switchedOff_));
}

// The user's choice: of the channels the source has, those left out are switched off. What the
// user chose for channels the source lacks now is kept as it was.
void TFilterItem::SetEnabledChannels(TColorChannels channels) {
  switchedOff_ = Without(switchedOff_, availableChannels_) | Without(availableChannels_, channels);
  ApplyEnabledChannels(channels);
}

void TFilterItem::ApplyEnabledChannels(TColorChannels channels) {
  const TColorChannels value = channels & availableChannels_;
  if (value == EnabledChannels()) return;
  WithUpdate(TItemProperties(), [&] {
    enabledChannels_.store(value.Bits());
    InvalidateShader();
  });
}

void TFilterItem::SetFloatSetting(std::atomic<float>& field, float value) {
  if (value == field.load()) return;
  WithUpdate(ipSettings, [&] {
    field.store(value);
    InvalidateUniforms();
  });
}

void TFilterItem::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    TItem2D* source = GetSource(0);
    if (source && properties.Contains(ipSize)) SetSize(source->GetWidth(), source->GetHeight());
    if (source && properties.Contains(ipFormat)) {
      SetFormat(source->GetFormat());
      AdoptChannels(*source, false);
    }
    TBufferedShaderItem::SourcesChanged(properties);
  });
}

bool TFilterItem::CanFinishUpdate() {
  storedChannels_.LoadFinished();
  return TBufferedShaderItem::CanFinishUpdate();
}

void TFilterItem::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("EnableFlags", TengVariant(static_cast<int64_t>(enabledChannels_.load())));
}

void TFilterItem::ApplyUniforms() {
  if (TShader* shader = Shader()) shader->Uniform1i("uSampler", 0);
}

void TFilterItem::DoRender() { RenderSourceQuad(renderSource_.load()); }

void TFilterItem::SaveSettings(TutlMCFSection& section) {
  TBufferedShaderItem::SaveSettings(section);
  TutlMCFSection& channels = section.Section("EnabledChannels");
  const TColorChannels enabled = storedChannels_.Waiting().value_or(EnabledChannels());
  for (TColorChannel channel : kColorChannels)
    channels.SetBool(TutlEnumHelper<TColorChannel>::ToString(channel), enabled.Contains(channel));
}

void TFilterItem::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TBufferedShaderItem::LoadSettings(section);
    if (!section.SectionExists("EnabledChannels")) return;
    TutlMCFSection& stored = section.Section("EnabledChannels");
    const TColorChannels current = EnabledChannels();
    TColorChannels channels;
    for (TColorChannel channel : kColorChannels)
      if (stored.GetBool(TutlEnumHelper<TColorChannel>::ToString(channel), current.Contains(channel)))
        channels.Include(channel);
    SetEnabledChannels(channels);
    // Without a source that has a format nothing could be enabled: the set waits for the source
    // that this load sets, or for the current one's format.
    storedChannels_.Keep(channels, GetSource(0), !availableChannels_.Empty());
  });
}

}  // namespace tsq
