/*
 * Keeps a user uniform's value with the outcome of its last apply, and converts the value to and
 * from settings. A new name or value raises the revision, clears the outcome and tells the stage,
 * which refreshes its errors and has the uniforms set again; the job's answer comes back through
 * TakeResult. Settings hold just the group of numbers that the type uses. LoadSettings notifies
 * nobody, so its caller has to do that afterwards.
 */
#include "items/custom_shader_uniform.h"

#include <algorithm>
#include <limits>

#include "foundation/format.h"
#include "foundation/logger.h"
#include "foundation/mcf_section.h"

namespace tsq {
namespace {

constexpr const char* kFloatSection = "Value.Float";
constexpr const char* kIntegerSection = "Value.Integer";
constexpr const char* kDoubleSection = "Value.Double";

// Index 7 gives "007"; saving and loading must build their keys the same way.
std::string ValueKey(int index) { return Format("%.3d", index); }

void LogUnreadValue(const TutlMCFSection& section, const std::string& key, const std::exception& e) {
  Logger().Debug(&section, "uniform value %s read as 0: %s", key, e.what());
}

// A stored value that is no number (a not-a-number value is written as the word "NAN") loads as
// 0 instead of failing the whole project.
double StoredFloat(const TutlMCFSection& section, const std::string& key) {
  try {
    return section.GetFloat(key, 0);
  } catch (const std::exception& e) {
    LogUnreadValue(section, key, e);
    return 0;
  }
}

// Read as 64 bits and then clamped, so a stored 3000000000 loads as 2147483647, where a plain cast
// would turn it negative.
int32_t StoredInteger(const TutlMCFSection& section, const std::string& key) {
  int64_t value = 0;
  try {
    value = section.GetInt(key, 0);
  } catch (const std::exception& e) {
    LogUnreadValue(section, key, e);
    return 0;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TCustomShaderUniform::SetName(const std::string& name) {
  if (name == name_) return;
  // Has to precede UniformChanged: the stage builds its error text from the state, and an old
  // usNotFound would be reported against the new name.
  ForgetLocation();
  name_ = name;
  stage_.UniformChanged();
  DoChange();
}

// Unlike SetName, this does not compare first: setting an equal value also has the uniforms
// applied again.
void TCustomShaderUniform::SetValue(const TUniformValue& value) {
  value_ = value;
  ForgetLocation();
  stage_.UniformChanged();
  DoChange();
}

void TCustomShaderUniform::ForgetLocation() {
  ++revision_;
  location_ = -1;
  state_ = usUnknown;
}

void TCustomShaderUniform::TakeResult(const TUniformResult& result) {
  // A result taken at revision 3 is ignored once a rename has made it 4.
  if (result.Revision != revision_) return;
  if (result.Location == location_ && result.State == state_) return;
  location_ = result.Location;
  state_ = result.State;
  // Only the listener is told. UniformChanged would request the uniforms job again for a result
  // that this job just delivered.
  DoChange();
}

void TCustomShaderUniform::DoChange() {
  if (OnChange) OnChange(*this);
}

void TCustomShaderUniform::SaveSettings(TutlMCFSection& section) const {
  section.SetString("Name", name_);
  section.SetString("Type", TutlEnumHelper<TUniformType>::ToString(value_.UniformType));
  section.SetBool("Transpose", value_.Transpose);
  switch (UniformGroupOf(value_.UniformType)) {
    case TUniformGroup::ugFloat: {
      TutlMCFSection& values = section.Section(kFloatSection);
      for (int i = 0; i < TUniformValue::kUsedFloatCount; ++i) values.SetFloat(ValueKey(i), value_.Float(i));
      break;
    }
    case TUniformGroup::ugInteger: {
      TutlMCFSection& values = section.Section(kIntegerSection);
      for (int i = 0; i < TUniformValue::kUsedIntegerCount; ++i) values.SetInt(ValueKey(i), value_.Integer(i));
      break;
    }
    case TUniformGroup::ugDouble: {
      TutlMCFSection& values = section.Section(kDoubleSection);
      for (int i = 0; i < TUniformValue::kDoubleCount; ++i) values.SetFloat(ValueKey(i), value_.Double(i));
      break;
    }
    case TUniformGroup::ugNone:
      break;
  }
}

void TCustomShaderUniform::LoadSettings(TutlMCFSection& section) {
  // Only one group is read below, so without this the other groups would keep numbers from the
  // previous value.
  value_ = ZeroUniformValue();
  name_ = section.GetString("Name", name_);
  TUniformType type = utUnknown;
  // A missing or unrecognised type name loads as utUnknown and does not stop the load.
  if (!TutlEnumHelper<TUniformType>::TryToEnum(section.GetString("Type", ""), type)) type = utUnknown;
  value_.UniformType = type;
  // Projects written before transposition was stored load untransposed, as they were applied.
  value_.Transpose = section.GetBool("Transpose", false);
  switch (UniformGroupOf(type)) {
    case TUniformGroup::ugFloat: {
      TutlMCFSection& values = section.Section(kFloatSection);
      for (int i = 0; i < TUniformValue::kUsedFloatCount; ++i)
        value_.SetFloat(i, static_cast<float>(StoredFloat(values, ValueKey(i))));
      break;
    }
    case TUniformGroup::ugInteger: {
      TutlMCFSection& values = section.Section(kIntegerSection);
      for (int i = 0; i < TUniformValue::kUsedIntegerCount; ++i) value_.SetInteger(i, StoredInteger(values, ValueKey(i)));
      break;
    }
    case TUniformGroup::ugDouble: {
      TutlMCFSection& values = section.Section(kDoubleSection);
      // StoredFloat returns a double, so this group skips the narrowing cast of the float group
      // and keeps its precision.
      for (int i = 0; i < TUniformValue::kDoubleCount; ++i) value_.SetDouble(i, StoredFloat(values, ValueKey(i)));
      break;
    }
    case TUniformGroup::ugNone:
      break;
  }
}

}  // namespace tsq
