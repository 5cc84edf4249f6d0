#include "shaderfile/parameter_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

std::string Padded(const std::string& aType, int32_t aWidth) {
  std::string text = aType;
  if (static_cast<int32_t>(text.size()) < aWidth) text.append(static_cast<size_t>(aWidth) - text.size(), ' ');
  return text;
}

}  // namespace

std::string TengShaderPartParameter::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() < MinParams() || aParams.Count() > MaxParams())
    throw EengInvalidParamterCount(GetTokenName(), MinParams(), MaxParams(), this);
  Type = aParams[1].Name;
  Name = aParams[2].Name;
  TakeValue(aParams);
  return {};
}

void TengShaderPartParameter::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  if (aArgs.Flags().Contains(TengGenerateFlag::gfAddParameterItem)) {
    TengShaderCodePart::GenerateCodeIntern(aArgs);
    aArgs.AddParameter(this);
  }
  if (aArgs.Flags().Contains(TengGenerateFlag::gfGenerateParameterCode)) Declare(aArgs, aArgs.MaxParameterTypeLength());
}

std::string TengShaderPartParameter::TokenText(const std::string& aTail) const {
  return "{" + GetTokenName() + " '" + Type + "' '" + Name + "'" + aTail + "}";
}

std::string TengShaderPartVar::GetText() const {
  return TokenText(DefaultValue.empty() ? std::string() : " '" + DefaultValue + "'");
}

void TengShaderPartVar::TakeValue(const TengTokenParameterList& aParams) {
  DefaultValue = aParams.Count() > 3 ? aParams[3].Name : std::string();
}

void TengShaderPartVar::Declare(TengShaderGeneratorArgs& aArgs, int32_t aWidth) {
  aArgs.AddText(Padded(Type, aWidth) + " " + Name);
  if (!DefaultValue.empty()) aArgs.AddText(" = " + DefaultValue);
  aArgs.AddCommandEnd(";");
}

void TengShaderPartVarying::Declare(TengShaderGeneratorArgs& aArgs, int32_t aWidth) {
  aArgs.AddText("varying " + Padded(Type, aWidth) + " " + Name + ";");
}

void TengShaderPartUniform::Declare(TengShaderGeneratorArgs& aArgs, int32_t aWidth) {
  aArgs.AddText("uniform " + Padded(Type, aWidth) + " " + Name + ";");
}

std::string TengShaderPartConst::GetText() const { return TokenText(" '" + Value + "'"); }

void TengShaderPartConst::TakeValue(const TengTokenParameterList& aParams) { Value = aParams[3].Name; }

void TengShaderPartConst::Declare(TengShaderGeneratorArgs& aArgs, int32_t aWidth) {
  aArgs.AddText("const " + Padded(Type, aWidth) + " " + Name + " = " + Value + ";");
}

}  // namespace tsq
