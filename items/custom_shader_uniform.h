#pragma once
// A user uniform of a custom shader stage: a name, a typed value that the item sets after each
// link, and the outcome of the last apply.
#include <cstdint>
#include <functional>
#include <string>

#include "items/custom_shader_item.h"
#include "items/custom_shader_uniform_value.h"

namespace tsq {

class TCustomShaderItem::TUniform {
public:
  static constexpr const char* kDefaultName = "uNewUniform";

  TUniform(TShaderItem& stage, uint64_t id) : stage_(stage), id_(id) {}
  TUniform(const TUniform&) = delete;
  TUniform& operator=(const TUniform&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  const TUniformValue& Value() const { return value_; }
  // Always takes the whole record.
  void SetValue(const TUniformValue& value);

  GLint Location() const { return location_; }
  TUniformState State() const { return state_; }

  void SaveSettings(TutlMCFSection& section) const;
  void LoadSettings(TutlMCFSection& section);

  std::function<void(TUniform&)> OnChange;

private:
  friend class TCustomShaderItem;
  friend class TCustomShaderItem::TShaderItem;

  uint64_t Id() const { return id_; }
  uint64_t Revision() const { return revision_; }
  void ForgetLocation();
  void TakeResult(const TUniformResult& result);
  void DoChange();

  TShaderItem& stage_;
  const uint64_t id_;
  uint64_t revision_ = 0;
  std::string name_ = kDefaultName;
  GLint location_ = -1;
  TUniformState state_ = usUnknown;
  TUniformValue value_ = ZeroUniformValue();
};

}  // namespace tsq
