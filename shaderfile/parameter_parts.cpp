/*
 * Parses the tokens that declare global variables and writes their GLSL declarations. The base
 * class does the shared work: it checks the count, takes type and name, and decides by the
 * generator flags whether to register the part or write it. The kinds differ only in their
 * parameter limits, in TakeValue and in Declare.
 */
#include "shaderfile/parameter_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Pads on the right so that names line up: "vec3" at width 5 becomes "vec3 ". A type longer than
// width is left whole, not cut.
std::string Padded(const std::string& type, int32_t width) {
  std::string text = type;
  if (static_cast<int32_t>(text.size()) < width) text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

std::string TengShaderPartParameter::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < MinParams() || params.Count() > MaxParams())
    throw EengInvalidParamterCount(GetTokenName(), MinParams(), MaxParams(), this);
  Type = params[1].Name;
  Name = params[2].Name;
  // Must follow the count check, since the overrides index params by position.
  TakeValue(params);
  return {};
}

void TengShaderPartParameter::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  // The two flags are tested independently. The width used for writing comes from args, so the
  // parts it should cover have to be registered before declarations are written.
  if (args.Flags().Contains(TengGenerateFlag::gfAddParameterItem)) {
    TengShaderCodePart::GenerateCodeIntern(args);
    args.AddParameter(this);
  }
  if (args.Flags().Contains(TengGenerateFlag::gfGenerateParameterCode)) Declare(args, args.MaxParameterTypeLength());
}

std::string TengShaderPartParameter::TokenText(const std::string& tail) const {
  return "{" + GetTokenName() + " '" + Type + "' '" + Name + "'" + tail + "}";
}

std::string TengShaderPartVar::GetText() const {
  return TokenText(DefaultValue.empty() ? std::string() : " '" + DefaultValue + "'");
}

void TengShaderPartVar::TakeValue(const TengTokenParameterList& params) {
  // The default is optional; an empty string stands for none, and then both GetText and Declare
  // leave it out.
  DefaultValue = params.Count() > 3 ? params[3].Name : std::string();
}

void TengShaderPartVar::Declare(TengShaderGeneratorArgs& args, int32_t width) {
  args.AddText(Padded(Type, width) + " " + Name);
  if (!DefaultValue.empty()) args.AddText(" = " + DefaultValue);
  args.AddCommandEnd(";");
}

void TengShaderPartVarying::Declare(TengShaderGeneratorArgs& args, int32_t width) {
  args.AddText("varying " + Padded(Type, width) + " " + Name + ";");
}

void TengShaderPartUniform::Declare(TengShaderGeneratorArgs& args, int32_t width) {
  args.AddText("uniform " + Padded(Type, width) + " " + Name + ";");
}

std::string TengShaderPartConst::GetText() const { return TokenText(" '" + Value + "'"); }

// params[3] exists because MinParams is 4 here and ParseIntern has already checked it.
void TengShaderPartConst::TakeValue(const TengTokenParameterList& params) { Value = params[3].Name; }

void TengShaderPartConst::Declare(TengShaderGeneratorArgs& args, int32_t width) {
  args.AddText("const " + Padded(Type, width) + " " + Name + " = " + Value + ";");
}

}  // namespace tsq
