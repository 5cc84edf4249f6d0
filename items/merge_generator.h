#pragma once
// Builds a texture channel by channel from two sources: each result channel takes a channel of
// source 0, of source 1, or the constant 0 or 1 ("data/shader/generator/merge.shdr", which
// samples source 0 on texture unit 0 and source 1 on unit 1). Size and format follow the first
// assigned source; the result is drawn when either source is assigned.
#include <array>
#include <atomic>

#include "items/generator_item.h"
#include "items/merge_channel.h"

namespace tsq {

class TMergeGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TMergeGenerator";
  const char* ClassName() const override { return kClassName; }

  TMergeGenerator();

  TSrcChannel GetChannel(TDstChannel channel) const { return channels_[channel].load(); }
  // A change rebuilds the program.
  void SetChannel(TDstChannel channel, TSrcChannel src);
  bool UseTexture0() const { return useTexture0_.load(); }
  bool UseTexture1() const { return useTexture1_.load(); }
  void SetUseTexture0(bool value);
  void SetUseTexture1(bool value);
  // The four chosen source channels, as a bit set indexed by TSrcChannel.
  uint32_t GetUsedChannels() const;
  TItem2D* GetFirstSource();

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  // An unknown channel name raises EutlEnumConvert.
  void LoadSettings(TutlMCFSection& section) override;

  int32_t GetSourceCount() const override { return 2; }
  // A new source is always drawn anew, also one of the result's size and format.
  void SetSource(int32_t index, TItem2D* item) override;

  // Render thread.
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "MergeGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/merge.shdr"; }
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;

private:
  void SetFlag(std::atomic<bool>& flag, bool value);
  void AdoptFirstSource();

  // Read by the render thread as it generates the program.
  std::array<std::atomic<TSrcChannel>, 4> channels_{scSource0Red, scSource0Green, scSource0Blue, scSource0Alpha};
  std::atomic<bool> useTexture0_{false};  // true once constructed
  std::atomic<bool> useTexture1_{false};
  // The sources as the render thread sees them.
  std::atomic<TItem2D*> renderSources_[2] = {nullptr, nullptr};
};

}  // namespace tsq
