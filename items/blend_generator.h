#pragma once
// Lays any number of sources over one another with GL blending: each layer (a TBlendItem) is
// drawn in list order with its blend factors and placement, by the fixed-function pipeline, so
// the generator builds no program. Size and format follow the first layer that has a source.
//
// Slot i is layer i; one further slot, "new Source", makes a new layer when a source is set on
// it. Deleting a layer moves the later layers down by one slot, and the base's slots with them.
#include <memory>
#include <mutex>
#include <vector>

#include "items/blend_item.h"
#include "items/generator_item.h"
#include "items/source_entry_list.h"

namespace tsq {

class TBlendGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TBlendGenerator";
  const char* ClassName() const override { return kClassName; }

  TBlendGenerator();
  ~TBlendGenerator() override;

  int32_t GetBlendItemCount() const { return blendItems_.Count(); }
  // EOutOfRange outside the list.
  TBlendItem* GetBlendItem(int32_t index) const { return blendItems_.Get(index); }
  // Appends a layer with the defaults; its index. Starts no update by itself.
  int32_t AddBlendItem();
  TBlendItem& CreateBlendItem();
  // Unlinks the layer's source, then removes the layer and its slot.
  void DeleteBlendItem(int32_t index);
  // The source of the first layer that has one.
  TItem2D* GetFirstSource() const { return blendItems_.FirstSource(); }

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;

  int32_t GetSourceCount() const override { return GetBlendItemCount() + 1; }
  std::string GetSourceName(int32_t index) const override;
  TItem2D* GetSource(int32_t index) override;
  void SetSource(int32_t index, TItem2D* item) override;

protected:
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;

private:
  // What the render thread draws: a copy of the layers, taken on every change.
  struct TLayer {
    TItem2D* source;
    TglcBlendFactor srcFactor;
    TglcBlendFactor dstFactor;
    TBlendItemScale scale;
  };

  void BlendItemSourceChanged(TBlendItem* sender);
  void BlendItemChanged(TBlendItem* sender);
  void PublishLayers();
  std::vector<TLayer> PublishedLayers() const;

  TSourceEntryList<TBlendItem> blendItems_;
  mutable std::mutex layersMutex_;
  std::vector<TLayer> layers_;
};

}  // namespace tsq
