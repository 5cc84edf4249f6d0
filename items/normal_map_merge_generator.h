#pragma once
// Merges any number of normal maps, each with its own weight, in one pass that samples every map
// on a texture unit of its own ("data/shader/generator/normalmap_merge.shdr"). The number of
// maps is bounded by the render context's texture units.
//
// Slot i is merge item i; while fewer items than the limit exist, one further "new Source" slot
// makes an item when a source is set on it. A project may hold more items than this machine's
// limit: they load and keep their slots, but no unit beyond the limit is bound and they add
// nothing to the result. Deleting an item moves the later items down by one
// slot, and the base's slots with them.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/method_event.h"
#include "items/generator_item.h"
#include "items/source_entry_list.h"

namespace tsq {

class TMergeItem {
public:
  using TEvent = TMethodEvent<TMergeItem*>;

  float Level() const { return level_; }
  TItem2D* Source() const { return source_; }
  // Nothing for the value held (a NaN level is never equal); else store and tell the event.
  void SetLevel(float value);
  void SetSource(TItem2D* value);

  TEvent OnChange;
  TEvent OnSourceChanged;

  void SaveSettings(TutlMCFSection& section) const;
  void LoadSettings(TutlMCFSection& section);

private:
  float level_ = 1.0f;
  TItem2D* source_ = nullptr;  // not owned
};

class TNormalMapMergeGenerator : public TGeneratorItem {
public:
  static constexpr const char* kClassName = "TNormalMapMergeGenerator";
  const char* ClassName() const override { return kClassName; }

  TNormalMapMergeGenerator();
  ~TNormalMapMergeGenerator() override;

  // The render context's texture units, asked once for the process (at least 1).
  int32_t MaxSourceCount() const { return maxSourceCount_; }
  // Another limit than the machine's, for a settings form or a test of a smaller machine.
  void SetMaxSourceCount(int32_t value) { maxSourceCount_ = std::max(value, 1); }

  int32_t GetMergeItemCount() const { return mergeItems_.Count(); }
  // EOutOfRange outside the list.
  TMergeItem* GetMergeItem(int32_t index) const { return mergeItems_.Get(index); }
  // -1 at the limit; else a new item's index. Starts no update by itself.
  int32_t AddMergeItem();
  // Checks no limit.
  TMergeItem& CreateMergeItem();
  void DeleteMergeItem(int32_t index);
  TItem2D* GetFirstSource() const { return mergeItems_.FirstSource(); }

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  // Loads every stored item, also beyond the limit.
  void LoadSettings(TutlMCFSection& section) override;

  int32_t GetSourceCount() const override;
  std::string GetSourceName(int32_t index) const override;
  TItem2D* GetSource(int32_t index) override;
  void SetSource(int32_t index, TItem2D* item) override;

  // Render thread.
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  void ApplyUniforms() override;

protected:
  std::string GetShaderClassName() const override { return "NormalMapMergeGenerator"; }
  std::string GetShaderFileName() const override { return "data/shader/generator/normalmap_merge.shdr"; }
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;

private:
  // What the render thread uses: a copy of the items, taken on every change.
  struct TMap {
    TItem2D* source;
    float level;
  };

  void MergeItemSourceChanged(TMergeItem* sender);
  void MergeItemChanged(TMergeItem* sender);
  void PublishMaps();
  std::vector<TMap> PublishedMaps() const;

  int32_t maxSourceCount_ = 1;
  TSourceEntryList<TMergeItem> mergeItems_;
  mutable std::mutex mapsMutex_;
  std::vector<TMap> maps_;
};

}  // namespace tsq
