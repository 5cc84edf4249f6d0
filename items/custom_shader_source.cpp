#include "items/custom_shader_source.h"

#include "foundation/mcf_section.h"

namespace tsq {

void TCustomShaderItem::TSourceItem::SetItem(TItem2D* item) {
  if (item == item_) return;
  TItem2D* previous = item_;
  item_ = item;
  try {
    owner_.UpdateSizeAndFormat(this);
  } catch (...) {
    // A refused source (one that depends on the owner) leaves the entry as it was.
    item_ = previous;
    owner_.PublishSources();
    throw;
  }
  DoChange();
}

void TCustomShaderItem::TSourceItem::SetUniformName(const std::string& name) {
  if (name == uniformName_) return;
  uniformName_ = name;
  ForgetLocation();
  owner_.InvalidateUniforms();
  DoChange();
}

void TCustomShaderItem::TSourceItem::ForgetLocation() {
  ++revision_;
  location_ = -1;
  locationState_ = lsUnknown;
}

void TCustomShaderItem::TSourceItem::TakeResult(const TSamplerResult& result) {
  if (result.Revision != revision_) return;
  if (result.Location == location_ && result.State == locationState_) return;
  location_ = result.Location;
  locationState_ = result.State;
  DoChange();
}

void TCustomShaderItem::TSourceItem::DoChange() {
  if (OnChange) OnChange(*this);
}

void TCustomShaderItem::TSourceItem::SaveSettings(TutlMCFSection& section) const {
  section.SetString("UniformName", uniformName_);
}

void TCustomShaderItem::TSourceItem::LoadSettings(TutlMCFSection& section) {
  SetUniformName(section.GetString("UniformName", ""));
}

}  // namespace tsq
