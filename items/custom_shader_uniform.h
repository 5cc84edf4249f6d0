#pragma once
// A user uniform of a custom shader stage (TCustomShaderItem::TUniform): a name, a typed value
// that the item sets after each link, and the outcome of the last apply.
#include <cstdint>
#include <functional>
#include <string>

#include "gl/gl_function_pointer.h"
#include "items/custom_shader_program_snapshot.h"
#include "items/custom_shader_uniform_owner.h"
#include "items/custom_shader_uniform_value.h"

namespace tsq {

class TCustomShaderStage;
class TutlMCFSection;

class TCustomShaderUniform {
public:
  static constexpr const char* kDefaultName = "uNewUniform";

  TCustomShaderUniform(ICustomShaderUniformOwner& stage, uint64_t id) : stage_(stage), id_(id) {}
  TCustomShaderUniform(const TCustomShaderUniform&) = delete;
  TCustomShaderUniform& operator=(const TCustomShaderUniform&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  const TUniformValue& Value() const { return value_; }
  // Always takes the whole record.
  void SetValue(const TUniformValue& value);

  GLint Location() const { return location_; }
  TUniformState State() const { return state_; }

  void SaveSettings(TutlMCFSection& section) const;
  void LoadSettings(TutlMCFSection& section);

  std::function<void(TCustomShaderUniform&)> OnChange;

private:
  // The stage's snapshots find the uniform by its id and bring back its lookup.
  friend class TCustomShaderStage;

  uint64_t Id() const { return id_; }
  uint64_t Revision() const { return revision_; }
  void ForgetLocation();
  void TakeResult(const TUniformResult& result);
  void DoChange();

  ICustomShaderUniformOwner& stage_;
  const uint64_t id_;
  uint64_t revision_ = 0;
  std::string name_ = kDefaultName;
  GLint location_ = -1;
  TUniformState state_ = usUnknown;
  TUniformValue value_ = ZeroUniformValue();
};

}  // namespace tsq
