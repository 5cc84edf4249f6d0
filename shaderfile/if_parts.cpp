#include "shaderfile/if_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

TengShaderPart* TengShaderPartIf::GetChild(int32_t aIndex) const {
  if (aIndex == 0) return IfPart.get();
  if (aIndex == 1 && ElsePart) return ElsePart.get();
  throw EengOutOfRange(0, GetCount() - 1, aIndex, this);
}

std::string TengShaderPartIf::GetText() const {
  std::string text = "{" + GetTokenName() + " " + (Expression ? Expression->GetText() : std::string()) + "}";
  if (IfPart) text += IfPart->GetText();
  if (ElsePart) text += ElsePart->GetText();
  if (dynamic_cast<const TengShaderPartElIf*>(this) == nullptr) text += "{$END}";
  return text;
}

std::string TengShaderPartIf::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Expression = ParseExpression(this, aParams, 1);
  IfPart = std::make_unique<TengShaderPartIfCntr>(this);
  std::string token = IfPart->Parse(aParseArgs);
  for (const TengShaderPartClassRef* branch : {&PartClassOf<TengShaderPartElse>(), &PartClassOf<TengShaderPartElIf>()}) {
    if (!branch->CheckToken(token)) continue;
    branch->Validate(aParseArgs, this);
    ElsePart.reset(static_cast<TengShaderPartScope*>(branch->Create(this).release()));
    token = ElsePart->Parse(aParseArgs);
    break;
  }
  return CheckEndToken(token, aParseArgs);
}

std::string TengShaderPartIf::CheckEndToken(const std::string& aToken, TengParseArgs& aParseArgs) {
  return tsq::CheckEndToken(aToken, aParseArgs, this);
}

std::string TengShaderPartElIf::CheckEndToken(const std::string& aToken, TengParseArgs& aParseArgs) {
  if (aToken != "$END")
    throw EengUnexpectedToken(aToken, "$END", aParseArgs.Line(), aParseArgs.Col(), GetFilename(), this);
  return aToken;
}

bool TengShaderPartIf::Evaluate() const { return Expression ? Expression->GetValue().AsBoolean() : false; }

TengShaderPart* TengShaderPartIf::SelectedBranch() {
  if (Evaluate()) return IfPart.get();
  return ElsePart.get();
}

void TengShaderPartIf::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  TengShaderPartScope* branch = Evaluate() ? static_cast<TengShaderPartScope*>(IfPart.get()) : ElsePart.get();
  if (branch == nullptr) {
    aArgs.AddToken(GetTokenName());
    return;
  }
  branch->GenerateCodeIntern(aArgs);
  aArgs.JoinNextLine();
}

}  // namespace tsq
