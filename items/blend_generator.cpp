#include "items/blend_generator.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "gl/gl_loader.h"
#include "items/render_helpers.h"

namespace tsq {
namespace {

// Places a w x h source in the unit square of a W0 x H0 result. The quotients are taken in
// double, as the result size and the source size may be far apart.
void ApplyPlacement(TBlendItemScale scale, double w, double h, double W0, double H0) {
  switch (scale) {
    case bisNone:
      gl::glTranslatef(static_cast<float>((1 - w / W0) * 0.5), static_cast<float>((1 - h / H0) * 0.5), 0);
      gl::glScalef(static_cast<float>(w / W0), static_cast<float>(h / H0), 1);
      break;
    case bisRepeat:
      gl::glMatrixMode(GL_TEXTURE);
      gl::glPushMatrix();
      gl::glScalef(static_cast<float>(W0 / w), static_cast<float>(H0 / h), 1);
      gl::glMatrixMode(GL_MODELVIEW);
      break;
    case bisProportional:
      if (W0 / H0 > w / h) {
        const double s = H0 * (w / h) / W0;
        gl::glTranslatef(static_cast<float>((1 - s) * 0.5), 0, 0);
        gl::glScalef(static_cast<float>(s), 1, 1);
      } else {
        const double s = W0 * (h / w) / H0;
        gl::glTranslatef(0, static_cast<float>((1 - s) * 0.5), 0);
        gl::glScalef(1, static_cast<float>(s), 1);
      }
      break;
    case bisStrech:
      break;
  }
}

bool IsEmpty(const TItem2D& source) { return source.GetWidth() <= 0 || source.GetHeight() <= 0; }

}  // namespace

TBlendGenerator::~TBlendGenerator() = default;

TBlendItem* TBlendGenerator::GetBlendItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetBlendItemCount()) throw EOutOfRange(aIndex, 0, GetBlendItemCount() - 1);
  return blendItems_[static_cast<size_t>(aIndex)].get();
}

int32_t TBlendGenerator::AddBlendItem() {
  const int32_t index = GetBlendItemCount();
  CreateBlendItem();
  return index;
}

TBlendItem& TBlendGenerator::CreateBlendItem() {
  auto item = std::make_unique<TBlendItem>();
  item->OnSourceChanged = TBlendItem::TEvent(this, &TBlendGenerator::BlendItemSourceChanged);
  item->OnChange = TBlendItem::TEvent(this, &TBlendGenerator::BlendItemChanged);
  blendItems_.push_back(std::move(item));
  PublishLayers();
  return *blendItems_.back();
}

void TBlendGenerator::DeleteBlendItem(int32_t aIndex) {
  TBlendItem* item = GetBlendItem(aIndex);
  item->SetSource(nullptr);
  // The later layers move down one slot: the base's slots move with them, so a later layer's
  // source is unlinked from its own slot when it goes.
  RemoveSource(aIndex);
  blendItems_.erase(blendItems_.begin() + aIndex);
  PublishLayers();
}

TItem2D* TBlendGenerator::GetFirstSource() const {
  for (const auto& item : blendItems_)
    if (item->Source()) return item->Source();
  return nullptr;
}

std::string TBlendGenerator::GetDescription() const { return "Blend; " + TGeneratorItem::GetDescription(); }

void TBlendGenerator::CheckSlot(int32_t index) const {
  if (index < 0 || index > GetBlendItemCount()) throw EOutOfRange(index, 0, GetBlendItemCount());
}

std::string TBlendGenerator::GetSourceName(int32_t index) const {
  CheckSlot(index);
  if (index == GetBlendItemCount()) return "new Source";
  return Format("Source %d", index + 1);
}

TItem2D* TBlendGenerator::GetSource(int32_t index) {
  CheckSlot(index);
  if (index == GetBlendItemCount()) return nullptr;
  return blendItems_[static_cast<size_t>(index)]->Source();
}

void TBlendGenerator::SetSource(int32_t index, TItem2D* item) {
  TBufferedShaderItem::SetSource(index, item);
  CheckSlot(index);
  if (index == GetBlendItemCount())
    CreateBlendItem().SetSource(item);
  else
    blendItems_[static_cast<size_t>(index)]->SetSource(item);
}

int32_t TBlendGenerator::IndexOf(const TBlendItem* aItem) const {
  for (size_t i = 0; i < blendItems_.size(); ++i)
    if (blendItems_[i].get() == aItem) return static_cast<int32_t>(i);
  throw EInvalidOperation("blend item of another generator");
}

void TBlendGenerator::BlendItemSourceChanged(TBlendItem* aSender) {
  TBufferedShaderItem::SetSource(IndexOf(aSender), aSender->Source());
  PublishLayers();
  WithUpdate(ipSettings, [&] {
    // Without any layer source nothing is recomputed: the last result stays.
    if (TItem2D* first = GetFirstSource()) {
      SetFormat(first->GetFormat());
      SetSize(first->GetWidth(), first->GetHeight());
      Invalidate();
    }
  });
}

void TBlendGenerator::BlendItemChanged(TBlendItem*) {
  PublishLayers();
  WithUpdate(TItemProperties{ipSettings, ipContent}, [&] { Invalidate(); });
}

void TBlendGenerator::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    if (TItem2D* first = GetFirstSource()) {
      if (properties.Contains(ipFormat)) SetFormat(first->GetFormat());
      if (properties.Contains(ipSize)) SetSize(first->GetWidth(), first->GetHeight());
    }
    TGeneratorItem::SourcesChanged(properties);
  });
}

void TBlendGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  for (int32_t i = 0; i < GetBlendItemCount(); ++i)
    blendItems_[static_cast<size_t>(i)]->SaveSettings(section.Section(Format("Items.Item%.4d", i)));
}

void TBlendGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    if (!section.SectionExists("Items")) return;
    TutlMCFSection& items = section.Section("Items");
    for (int32_t i = 0; i < items.GetSectionCount(); ++i) CreateBlendItem().LoadSettings(items.GetSectionByIndex(i));
  });
}

void TBlendGenerator::PublishLayers() {
  std::vector<TLayer> layers;
  for (const auto& item : blendItems_)
    layers.push_back({item->Source(), item->SrcFactor(), item->DstFactor(), item->Scale()});
  std::lock_guard lock(layersMutex_);
  layers_ = std::move(layers);
}

std::vector<TBlendGenerator::TLayer> TBlendGenerator::PublishedLayers() const {
  std::lock_guard lock(layersMutex_);
  return layers_;
}

void TBlendGenerator::DoRender() {
  const std::vector<TLayer> layers = PublishedLayers();
  BeginUnitOrtho();
  ClearColorBuffer();
  gl::glColor4f(1, 1, 1, 1);
  gl::glDisable(GL_DEPTH_TEST);
  gl::glEnable(GL_BLEND);
  // The first layer that has pixels fixes the reference size; an empty source (0 x 0) has no
  // placement and is skipped like a layer without source.
  double W0 = 0, H0 = 0;
  for (const TLayer& layer : layers) {
    if (!layer.source || IsEmpty(*layer.source)) continue;
    const double w = layer.source->GetWidth(), h = layer.source->GetHeight();
    if (W0 == 0) W0 = w, H0 = h;
    BindItemTexture(layer.source);
    gl::glBlendFunc(layer.srcFactor, layer.dstFactor);
    gl::glPushMatrix();
    ApplyPlacement(layer.scale, w, h, W0, H0);
    RenderScreenQuad();
    if (layer.scale == bisRepeat) {
      gl::glMatrixMode(GL_TEXTURE);
      gl::glPopMatrix();
      gl::glMatrixMode(GL_MODELVIEW);
    }
    gl::glPopMatrix();
  }
  gl::glDisable(GL_BLEND);
  UnbindItemTexture();
  EndUnitOrtho();
}

}  // namespace tsq
