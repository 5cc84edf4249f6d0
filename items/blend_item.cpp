/*
 * Holds one layer's settings and reports each actual change by event, on which the generator
 * republishes its layers for the render thread; loading goes through the same setters, so it
 * reports changes too.
 */
#include "items/blend_item.h"

#include "foundation/mcf_section.h"

namespace tsq {

void TBlendItem::SetSource(TItem2D* value) {
  if (value == source_) return;
  // Stored before the event, as the generator's handler reads Source() back from the sender.
  source_ = value;
  if (OnSourceChanged) OnSourceChanged(this);
}

void TBlendItem::SetSrcFactor(TglcBlendFactor value) {
  if (value == srcFactor_) return;
  srcFactor_ = value;
  Changed();
}

void TBlendItem::SetDstFactor(TglcBlendFactor value) {
  if (value == dstFactor_) return;
  dstFactor_ = value;
  Changed();
}

void TBlendItem::SetScale(TBlendItemScale value) {
  if (value == scale_) return;
  scale_ = value;
  Changed();
}

void TBlendItem::Changed() {
  if (OnChange) OnChange(this);
}

void TBlendItem::SaveSettings(TutlMCFSection& section) const {
  section.SetString("SrcFactor", TglcBlendFactorH::ToString(srcFactor_));
  section.SetString("DstFactor", TglcBlendFactorH::ToString(dstFactor_));
  section.SetString("Scale", TutlEnumHelper<TBlendItemScale>::ToString(scale_));
}

void TBlendItem::LoadSettings(TutlMCFSection& section) {
  SetSrcFactor(TglcBlendFactorH::ToEnum(section.GetString("SrcFactor", TglcBlendFactorH::ToString(srcFactor_))));
  SetDstFactor(TglcBlendFactorH::ToEnum(section.GetString("DstFactor", TglcBlendFactorH::ToString(dstFactor_))));
  // Without a stored name the current one is converted back, so the setter finds an equal value
  // and raises no event.
  SetScale(TutlEnumHelper<TBlendItemScale>::ToEnum(
      section.GetString("Scale", TutlEnumHelper<TBlendItemScale>::ToString(scale_))));
}

}  // namespace tsq
