#pragma once
// The part from which GLSL is generated: the shader file (its code outside every class) and each
// class. It keeps the named properties its $PROPERTY parts declare, so that callers can read and
// set them by name before a run, and drives one run per call of GenerateCode.
#include <string>
#include <vector>

#include "shaderfile/key_value_parts.h"
#include "shaderfile/meta_data.h"
#include "shaderfile/container_parts.h"
#include "shaderfile/variant.h"

namespace tsq {

class TengShaderGenerator : public TengShaderPartScope {
  TSQ_SHADER_PART_CLASS(TengShaderGenerator, "")

public:
  using TengShaderPartScope::TengShaderPartScope;

  // The container's parse, then UpdateProperties.
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  // Rebuilds the property map; the base only clears it.
  virtual void UpdateProperties() { PropertyMap.Clear(); }

  void AddProperty(TengShaderPartProperty* property, bool warnDuplicates);
  void CopyPropertiesTo(TengShaderGenerator& target) const;
  bool GetProperty(const std::string& name, TengVariant& value) const;
  // False, changing nothing, for a name the generator does not know. The value reaches the
  // $PROPERTY parts at the next GenerateCode.
  bool SetProperty(const std::string& name, const TengVariant& value);
  // Appends the property names in byte order.
  void GetPropertyNames(std::vector<std::string>& names) const;

  // Generates the code of one stage and appends its lines to code; code is unchanged when the
  // run fails.
  void GenerateCode(TengShaderCode& code);

  TengShaderPartPropertyMap PropertyMap;

protected:
  // A shader file may have no main program; every other generator needs one.
  virtual bool NeedsMain() const { return true; }
};

}  // namespace tsq
