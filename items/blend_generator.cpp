#include "items/blend_generator.h"

#include "gl/gl_loader.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"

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

TBlendGenerator::TBlendGenerator()
    : blendItems_("blend item", TBlendItem::TEvent(this, &TBlendGenerator::BlendItemSourceChanged),
                  TBlendItem::TEvent(this, &TBlendGenerator::BlendItemChanged), [this] { PublishLayers(); }) {}

TBlendGenerator::~TBlendGenerator() = default;

int32_t TBlendGenerator::AddBlendItem() {
  const int32_t index = GetBlendItemCount();
  CreateBlendItem();
  return index;
}

TBlendItem& TBlendGenerator::CreateBlendItem() { return blendItems_.Create(); }

void TBlendGenerator::DeleteBlendItem(int32_t index) {
  GetBlendItem(index)->SetSource(nullptr);
  // The later layers move down one slot: the base's slots move with them, so a later layer's
  // source is unlinked from its own slot when it goes.
  RemoveSource(index);
  blendItems_.Erase(index);
}

std::string TBlendGenerator::GetDescription() const { return "Blend; " + TGeneratorItem::GetDescription(); }

std::string TBlendGenerator::GetSourceName(int32_t index) const { return blendItems_.SlotName(index); }

TItem2D* TBlendGenerator::GetSource(int32_t index) { return blendItems_.SlotSource(index); }

void TBlendGenerator::SetSource(int32_t index, TItem2D* item) {
  TBufferedShaderItem::SetSource(index, item);
  blendItems_.SetSlotSource(index, item);
}

void TBlendGenerator::BlendItemSourceChanged(TBlendItem* sender) {
  TBufferedShaderItem::SetSource(blendItems_.IndexOf(sender), sender->Source());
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
  blendItems_.SaveSettings(section);
}

void TBlendGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    blendItems_.LoadSettings(section);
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
    BindSourceTexture(layer.source);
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
