#include "shaderfile/text_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

std::string TengShaderPartText::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  Text.clear();
  const std::string& line = aParseArgs.CurrentLine();
  int32_t start = aParseArgs.Col();
  std::string result;
  while (true) {
    std::string name;
    if (aParseArgs.IsEOL()) {
      result = "\n";
      break;
    }
    if (aParseArgs.PeekTokenName(name)) {
      result = name;
      break;
    }
    char c = aParseArgs.CurrentChar();
    if (c == ';' || c == '{' || c == '}') {
      result = std::string(1, c);
      break;
    }
    aParseArgs.NextChar();
  }
  Text = line.substr(static_cast<size_t>(start - 1), static_cast<size_t>(aParseArgs.Col() - start));
  return result;
}

void TengShaderPartText::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) { aArgs.AddText(Text); }

std::string TengShaderPartLineBreak::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  if (!aParseArgs.IsEOL()) throw EengInvalidToken(ClassName(), "[LineBreak]", this);
  aParseArgs.NextLine();
  return {};
}

void TengShaderPartLineBreak::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) { aArgs.AddLineBreak(); }

std::string TengShaderPartCommandEnd::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  Text = std::string(1, aParseArgs.CurrentChar());
  aParseArgs.NextChar();
  return {};
}

void TengShaderPartCommandEnd::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) { aArgs.AddCommandEnd(Text); }

std::string TengShaderPartComment::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.size() >= 2) Text = aParams[1].Name;
  return {};
}

}  // namespace tsq
