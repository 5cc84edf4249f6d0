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
  static void Validate(TengParseArgs& aParseArgs, TengShaderPart* aParent);

  using TengShaderPartCall::TengShaderPartCall;
  // Names the parent class first, when one was named, so that a saved file calls the same one.
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) override;

  bool IsInline = false;
  TengShaderPartClass* ParentClass = nullptr;

private:
  // The ancestor of aOwner named aName, or nil: a name that is no parent class is the procedure's.
  TengShaderPartClass* FindParentClass(TengShaderPartClass& aOwner, const std::string& aName);
};

}  // namespace tsq
