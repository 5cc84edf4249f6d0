#include "shaderfile/meta_part.h"

#include <charconv>

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr const char* kCompatibility = "compatibility";

bool IsWholeNumber(const std::string& aText) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
  return !aText.empty() && ec == std::errc() && end == aText.data() + aText.size();
}

}  // namespace

std::string TengShaderPartMeta::GetText() const {
  std::string text = "{" + GetTokenName();
  if (MetaData) {
    text += " " + MetaData->Name;
    for (const TengMetaValue& v : MetaData->Values) text += v.Quoted ? " '" + v.Text + "'" : " " + v.Text;
  }
  return text + "}";
}

std::string TengShaderPartMeta::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  const std::string& name = aParams[1].Name;
  int32_t type = TengMetaData::kOther;
  if (name == "$VERSION") {
    type = TengMetaData::kVersion;
    if (aParams.Count() < 3 || aParams.Count() > 4) throw EengInvalidParamterCount(GetTokenName(), 3, 4, this);
    const TengTokenParameter& version = aParams[2];
    if (version.Name != kCompatibility && !IsWholeNumber(version.Name))
      throw EengInvalidParamter(kPlainMessage, "version must be an number or \"compatibility\"", version.Line,
                                version.Col, aParams.Filename, this);
    if (aParams.Count() == 4 && aParams[3].Name != kCompatibility)
      throw EengInvalidParamter(kPlainMessage, "only \"compatibility\" is alowed as second parameter", aParams[3].Line,
                                aParams[3].Col, aParams.Filename, this);
  } else if (name == "$EXTENSION") {
    type = TengMetaData::kExtension;
    if (aParams.Count() != 4) throw EengInvalidParamterCount(GetTokenName(), 4, this);
  } else if (name == "$LAYOUT") {
    type = TengMetaData::kLayout;
    if (aParams.Count() != 3) throw EengInvalidParamterCount(GetTokenName(), 3, this);
  }
  auto meta = std::make_unique<TengMetaData>(name, type);
  for (size_t i = 2; i < aParams.size(); ++i) meta->Values.push_back({aParams[i].Name, aParams[i].Quoted});
  MetaData = std::move(meta);
  return {};
}

void TengShaderPartMeta::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  TengShaderCodePart::GenerateCodeIntern(aArgs);
  if (MetaData) aArgs.AddMeta(MetaData.get());
}

}  // namespace tsq
