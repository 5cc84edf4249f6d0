#pragma once
// One source of a custom shader item (TCustomShaderItem::TSourceItem): an item whose texture the
// program samples through a sampler uniform, on the texture unit of the entry's index.
#include <cstdint>
#include <functional>
#include <string>

#include "gl/gl_function_pointer.h"
#include "items/custom_shader_program_snapshot.h"
#include "items/custom_shader_source_owner.h"

namespace tsq {

class TCustomShaderItem;
class TItem2D;
class TutlMCFSection;

class TCustomShaderSource {
public:
  TCustomShaderSource(ICustomShaderSourceOwner& owner, uint64_t id) : owner_(owner), id_(id) {}
  TCustomShaderSource(const TCustomShaderSource&) = delete;
  TCustomShaderSource& operator=(const TCustomShaderSource&) = delete;

  TItem2D* Item() const { return item_; }
  // Nothing for the same item; else links it and re-derives the owner's size and format.
  void SetItem(TItem2D* item);
  const std::string& UniformName() const { return uniformName_; }
  // The sampler uniform that receives the unit; a new name asks for the uniforms job.
  void SetUniformName(const std::string& name);

  // Results of the last sampler lookup.
  TSamplerState LocationState() const { return locationState_; }
  GLint Location() const { return location_; }

  void SaveSettings(TutlMCFSection& section) const;
  void LoadSettings(TutlMCFSection& section);

  // Told of every change on the GUI thread.
  std::function<void(TCustomShaderSource&)> OnChange;

private:
  // The item's program jobs find the entry by its id and bring back its sampler lookup.
  friend class TCustomShaderItem;

  uint64_t Id() const { return id_; }
  uint64_t Revision() const { return revision_; }
  void ForgetLocation();
  void TakeResult(const TSamplerResult& result);
  void DoChange();

  ICustomShaderSourceOwner& owner_;
  const uint64_t id_;
  uint64_t revision_ = 0;
  TSamplerState locationState_ = lsUnknown;
  TItem2D* item_ = nullptr;
  std::string uniformName_;
  GLint location_ = -1;
};

}  // namespace tsq
