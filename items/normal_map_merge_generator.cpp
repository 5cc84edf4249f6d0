#include "items/normal_map_merge_generator.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "gl/gl_loader.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"
#include "render/render_limits.h"
#include "items/source_quad.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

void TMergeItem::SetLevel(float value) {
  if (value == level_) return;
  level_ = value;
  if (OnChange) OnChange(this);
}

void TMergeItem::SetSource(TItem2D* value) {
  if (value == source_) return;
  source_ = value;
  if (OnSourceChanged) OnSourceChanged(this);
}

void TMergeItem::SaveSettings(TutlMCFSection& section) const { section.SetFloat("Level", level_); }

void TMergeItem::LoadSettings(TutlMCFSection& section) {
  SetLevel(static_cast<float>(section.GetFloat("Level", level_)));
}

// The render context's own limit: asked from it, not from whatever context is current here (a
// project load or a test may have none).
TNormalMapMergeGenerator::TNormalMapMergeGenerator()
    : maxSourceCount_(RenderMaxTextureUnits()),
      mergeItems_("merge item", TMergeItem::TEvent(this, &TNormalMapMergeGenerator::MergeItemSourceChanged),
                  TMergeItem::TEvent(this, &TNormalMapMergeGenerator::MergeItemChanged), [this] { PublishMaps(); }) {}

TNormalMapMergeGenerator::~TNormalMapMergeGenerator() = default;

int32_t TNormalMapMergeGenerator::AddMergeItem() {
  if (GetMergeItemCount() >= maxSourceCount_) return -1;
  const int32_t index = GetMergeItemCount();
  CreateMergeItem();
  return index;
}

TMergeItem& TNormalMapMergeGenerator::CreateMergeItem() { return mergeItems_.Create(); }

void TNormalMapMergeGenerator::DeleteMergeItem(int32_t index) {
  GetMergeItem(index)->SetSource(nullptr);
  WithUpdate(ipSettings, [&] {
    // The later items move down one slot: the base's slots move with them, so a later item's
    // source is unlinked from its own slot when it goes.
    RemoveSource(index);
    mergeItems_.Erase(index);
    InvalidateShader();
  });
}

std::string TNormalMapMergeGenerator::GetDescription() const {
  return "NormalMerge; " + TGeneratorItem::GetDescription();
}

// Below the limit one more slot makes a new item. An item loaded beyond the limit keeps a slot
// of its own, so that its source is linked, and unlinked when it goes, like every other.
int32_t TNormalMapMergeGenerator::GetSourceCount() const {
  const int32_t count = GetMergeItemCount();
  return count >= maxSourceCount_ ? count : count + 1;
}

std::string TNormalMapMergeGenerator::GetSourceName(int32_t index) const { return mergeItems_.SlotName(index); }

TItem2D* TNormalMapMergeGenerator::GetSource(int32_t index) { return mergeItems_.SlotSource(index); }

void TNormalMapMergeGenerator::SetSource(int32_t index, TItem2D* item) {
  TBufferedShaderItem::SetSource(index, item);
  mergeItems_.SetSlotSource(index, item);
}

void TNormalMapMergeGenerator::MergeItemSourceChanged(TMergeItem* sender) {
  TBufferedShaderItem::SetSource(mergeItems_.IndexOf(sender), sender->Source());
  PublishMaps();
  WithUpdate(ipSettings, [&] {
    if (TItem2D* first = GetFirstSource()) {
      SetFormat(first->GetFormat());
      SetSize(first->GetWidth(), first->GetHeight());
      InvalidateShader();
    }
  });
}

void TNormalMapMergeGenerator::MergeItemChanged(TMergeItem*) {
  PublishMaps();
  WithUpdate(ipSettings, [&] { InvalidateUniforms(); });
}

void TNormalMapMergeGenerator::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    if (TItem2D* first = GetFirstSource()) {
      SetSize(first->GetWidth(), first->GetHeight());
      SetFormat(first->GetFormat());
    }
    TGeneratorItem::SourcesChanged(properties);
  });
}

void TNormalMapMergeGenerator::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("SourceCount", TengVariant(static_cast<int64_t>(PublishedMaps().size())));
}

void TNormalMapMergeGenerator::ApplyUniforms() {
  TGeneratorItem::ApplyUniforms();
  TShader* shader = Shader();
  if (!shader) return;
  const std::vector<TMap> maps = PublishedMaps();
  for (size_t i = 0; i < maps.size(); ++i) {
    shader->Uniform1i(Format("uSampler[%d]", static_cast<int32_t>(i)), static_cast<GLint>(i));
    // An item without a source, or beyond the units this machine has, adds no slope: its unit
    // holds no texture, whose black would read as a steep normal.
    const bool bound = maps[i].source && i < static_cast<size_t>(maxSourceCount_);
    shader->Uniform1f(Format("uLevel[%d]", static_cast<int32_t>(i)), bound ? maps[i].level : 0.0f);
  }
}

void TNormalMapMergeGenerator::DoRender() {
  const std::vector<TMap> maps = PublishedMaps();
  // No unit beyond the machine's limit is bound (a project may hold more maps than it has).
  const size_t units = std::min(maps.size(), static_cast<size_t>(maxSourceCount_));
  for (size_t i = 0; i < units; ++i) {
    gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    BindSourceTexture(maps[i].source);
  }
  gl::glActiveTexture(GL_TEXTURE0);
  const TScopeExit unbind([&] {
    for (size_t i = 0; i < units; ++i) {
      gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      UnbindItemTexture();
    }
    gl::glActiveTexture(GL_TEXTURE0);
  });
  // Every pixel comes from the program; the draw needs no source on unit 0.
  if (std::any_of(maps.begin(), maps.end(), [](const TMap& map) { return map.source != nullptr; }))
    RenderProgramQuad(nullptr);
}

void TNormalMapMergeGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  mergeItems_.SaveSettings(section);
}

void TNormalMapMergeGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    mergeItems_.LoadSettings(section);
  });
}

void TNormalMapMergeGenerator::PublishMaps() {
  std::vector<TMap> maps;
  for (const auto& item : mergeItems_) maps.push_back({item->Source(), item->Level()});
  std::lock_guard lock(mapsMutex_);
  maps_ = std::move(maps);
}

std::vector<TNormalMapMergeGenerator::TMap> TNormalMapMergeGenerator::PublishedMaps() const {
  std::lock_guard lock(mapsMutex_);
  return maps_;
}

}  // namespace tsq
