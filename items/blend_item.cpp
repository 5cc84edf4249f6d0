#include "items/blend_item.h"

#include "foundation/mcf_section.h"

namespace tsq {

void TBlendItem::SetSource(TItem2D* aValue) {
  if (aValue == source_) return;
  source_ = aValue;
  if (OnSourceChanged) OnSourceChanged(this);
}

void TBlendItem::SetSrcFactor(TglcBlendFactor aValue) {
  if (aValue == srcFactor_) return;
  srcFactor_ = aValue;
  Changed();
}

void TBlendItem::SetDstFactor(TglcBlendFactor aValue) {
  if (aValue == dstFactor_) return;
  dstFactor_ = aValue;
  Changed();
}

void TBlendItem::SetScale(TBlendItemScale aValue) {
  if (aValue == scale_) return;
  scale_ = aValue;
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
  SetScale(TutlEnumHelper<TBlendItemScale>::ToEnum(
      section.GetString("Scale", TutlEnumHelper<TBlendItemScale>::ToString(scale_))));
}

}  // namespace tsq
