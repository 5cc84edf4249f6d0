#pragma once
// The base of the filters: one source ("Source") whose pixels the item's program changes, keeping
// the source's format and size. Only the enabled channels change; a channel can be enabled only
// when the source's format has it. A new source enables all of its channels, except the source
// set while the filter's settings load: it gets the channels stored with the filter, as soon as
// it has a format (a source that is itself still loading may not have one yet). When the
// source's format changes, every channel it has is enabled but those the user switched off.
#include <atomic>

#include "items/buffered_shader_item.h"
#include "items/color_channel.h"
#include "items/stored_source_choice.h"

namespace tsq {

class TFilterItem : public TBufferedShaderItem {
public:
  const char* ClassName() const override { return "TFilterItem"; }

  TColorChannels EnabledChannels() const { return ColorChannelsFromBits(enabledChannels_.load()); }
  TColorChannels AvailableChannels() const { return availableChannels_; }
  // The user's choice: keeps only the available channels, and remembers the available ones left
  // out as switched off, so that they stay off when the source's format loses them and gains
  // them back. A change rebuilds the program.
  void SetEnabledChannels(TColorChannels channels);

  int32_t GetSourceCount() const override { return 1; }
  std::string GetSourceName(int32_t index) const override;
  // EOutOfRange(index, 0, 0) for any slot but 0. A source is always filtered anew; an empty
  // slot keeps format, size, channels and the last result.
  void SetSource(int32_t index, TItem2D* item) override;

  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;

  // Render thread: "EnableFlags" is the enabled set as its 32-bit mask.
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  // Render thread: "uSampler" on texture unit 0. Subclasses call it first.
  void ApplyUniforms() override;

protected:
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;
  bool CanFinishUpdate() override;
  // The setters of the filters' values: nothing when unchanged, else the value is stored inside a
  // settings bracket that ends with a uniforms job. Values are not range-checked.
  void SetFloatSetting(std::atomic<float>& field, float value);

private:
  // The channels of the source's format become the available ones; the enabled ones are the
  // stored set for the source it waits for, else all available ones but those switched off (none
  // for a new source).
  void AdoptChannels(const TItem2D& source, bool newSource);
  // Enables channels as far as it is available, without touching the user's choice.
  void ApplyEnabledChannels(TColorChannels channels);

  // Read by the render thread as it generates the program.
  std::atomic<uint32_t> enabledChannels_{0};
  TColorChannels availableChannels_;
  // Channels the user switched off while the source had them; only a new source forgets them.
  TColorChannels switchedOff_;
  // The channels a project stored, kept for the source that the same load sets.
  TStoredSourceChoice<TColorChannels> storedChannels_;
  std::atomic<TItem2D*> renderSource_{nullptr};
};

}  // namespace tsq
