/*
 * Ties an item to a sampler name and keeps the last lookup of that name. A rename raises the
 * revision, so a lookup started under the old name is dropped by TakeResult.
 */
#include "items/custom_shader_source.h"

#include "foundation/mcf_section.h"

namespace tsq {

void TCustomShaderSource::SetItem(TItem2D* item) {
  if (item == item_) return;
  TItem2D* previous = item_;
  item_ = item;
  try {
    // The update works from this entry, so item_ is set before the call.
    owner_.UpdateSizeAndFormat(this);
  } catch (...) {
    // A refused source (one that depends on the owner) leaves the entry as it was.
    item_ = previous;
    // The failed update may have published the refused item already, so the restored one is
    // published again.
    owner_.PublishSources();
    throw;
  }
  DoChange();
}

void TCustomShaderSource::SetUniformName(const std::string& name) {
  if (name == uniformName_) return;
  uniformName_ = name;
  ForgetLocation();
  owner_.InvalidateUniforms();
  DoChange();
}

void TCustomShaderSource::ForgetLocation() {
  ++revision_;
  location_ = -1;
  locationState_ = lsUnknown;
}

void TCustomShaderSource::TakeResult(const TSamplerResult& result) {
  if (result.Revision != revision_) return;
  if (result.Location == location_ && result.State == locationState_) return;
  location_ = result.Location;
  locationState_ = result.State;
  DoChange();
}

void TCustomShaderSource::DoChange() {
  if (OnChange) OnChange(*this);
}

void TCustomShaderSource::SaveSettings(TutlMCFSection& section) const {
  section.SetString("UniformName", uniformName_);
}

void TCustomShaderSource::LoadSettings(TutlMCFSection& section) {
  SetUniformName(section.GetString("UniformName", ""));
}

}  // namespace tsq
