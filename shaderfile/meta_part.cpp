/*
 * Turns a {$META ...} token into a TengMetaData record and hands that record to the generator
 * arguments when code is generated. Parsing picks the type from the name, checks the parameter
 * count for the three known names, and accepts other names as kOther with any number of values.
 * The part owns the record; args gets a plain pointer to it.
 */
#include "shaderfile/meta_part.h"

#include <charconv>

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr const char* kCompatibility = "compatibility";

bool IsWholeNumber(const std::string& text) {
  int32_t value = 0;
  // The whole text must be used up: "330" passes, "330es" stops at the e and fails, and a number
  // too big for int32_t fails through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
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

std::string TengShaderPartMeta::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  const std::string& name = params[1].Name;
  int32_t type = TengMetaData::kOther;
  if (name == "$VERSION") {
    type = TengMetaData::kVersion;
    // Counts include the keyword and the name, so {$META $VERSION 330 compatibility} has 4
    // parameters and its version is params[2].
    if (params.Count() < 3 || params.Count() > 4) throw EengInvalidParamterCount(GetTokenName(), 3, 4, this);
    const TengTokenParameter& version = params[2];
    if (version.Name != kCompatibility && !IsWholeNumber(version.Name))
      throw EengInvalidParamter(kPlainMessage, "version must be an number or \"compatibility\"", version.Line,
                                version.Col, params.Filename, this);
    if (params.Count() == 4 && params[3].Name != kCompatibility)
      throw EengInvalidParamter(kPlainMessage, "only \"compatibility\" is alowed as second parameter", params[3].Line,
                                params[3].Col, params.Filename, this);
  } else if (name == "$EXTENSION") {
    type = TengMetaData::kExtension;
    if (params.Count() != 4) throw EengInvalidParamterCount(GetTokenName(), 4, this);
  } else if (name == "$LAYOUT") {
    type = TengMetaData::kLayout;
    if (params.Count() != 3) throw EengInvalidParamterCount(GetTokenName(), 3, this);
  }
  auto meta = std::make_unique<TengMetaData>(name, type);
  // Quoted is kept beside the text because the parser strips the quotes and GetText has to put
  // them back.
  for (size_t i = 2; i < params.size(); ++i) meta->Values.push_back({params[i].Name, params[i].Quoted});
  // Set last, so a token refused above leaves MetaData as it was.
  MetaData = std::move(meta);
  return {};
}

void TengShaderPartMeta::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  TengShaderCodePart::GenerateCodeIntern(args);
  if (MetaData) args.AddMeta(MetaData.get());
}

}  // namespace tsq
