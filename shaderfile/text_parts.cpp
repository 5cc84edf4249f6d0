#include "shaderfile/text_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Moves over plain text up to what ends it (a line end, a token, a brace or a semicolon) and
// returns that end.
std::string SkipToTextEnd(TengParseArgs& aParseArgs) {
  for (;; aParseArgs.NextChar()) {
    if (aParseArgs.IsEOL()) return "\n";
    std::string name;
    if (aParseArgs.PeekTokenName(name)) return name;
    const char c = aParseArgs.CurrentChar();
    if (c == ';' || c == '{' || c == '}') return std::string(1, c);
  }
}

}  // namespace

std::string TengShaderPartText::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  Text.clear();
  const std::string& line = aParseArgs.CurrentLine();
  const int32_t start = aParseArgs.Col();
  std::string result = SkipToTextEnd(aParseArgs);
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
