#pragma once
// {$INHERITED [class] [name] [arguments] [$INLINE]}, inside a procedure of a class: calls the
// procedure of that name (by default the enclosing one's) in the parent classes.
#include <string>

#include "shaderfile/call_parts.h"

namespace tsq {

class TengShaderPartClass;

class TengShaderPartInherited : public TengShaderPartCall {
  TSQ_SHADER_PART_CLASS(TengShaderPartInherited, "$INHERITED")

public:
  // Refuses the token outside a procedure of a class.
  static void Validate(TengParseArgs& parseArgs, TengShaderPart* parent);

  using TengShaderPartCall::TengShaderPartCall;
  // Names the parent class first, when one was named, so that a saved file calls the same one.
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  bool IsInline = false;
  TengShaderPartClass* ParentClass = nullptr;

private:
  // The ancestor of owner named name, or nil: a name that is no parent class is the procedure's.
  TengShaderPartClass* FindParentClass(TengShaderPartClass& owner, const std::string& name);
};

}  // namespace tsq
