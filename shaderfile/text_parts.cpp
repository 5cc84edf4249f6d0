/*
 * Reads the pieces between tokens from the shared parse position and hands them back to the
 * generator. The text leaf stops before its terminator and returns it as the name of what follows;
 * the other leaves consume their piece and return an empty string.
 */
#include "shaderfile/text_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Moves over plain text up to what ends it (a line end, a token, a brace or a semicolon) and
// returns that end.
std::string SkipToTextEnd(TengParseArgs& parseArgs) {
  for (;; parseArgs.NextChar()) {
    // Stopping here without moving to the next line keeps the columns valid for the line that
    // ParseIntern cuts from.
    if (parseArgs.IsEOL()) return "\n";
    std::string name;
    if (parseArgs.PeekTokenName(name)) return name;
    const char c = parseArgs.CurrentChar();
    if (c == ';' || c == '{' || c == '}') return std::string(1, c);
  }
}

}  // namespace

std::string TengShaderPartText::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  Text.clear();
  const std::string& line = parseArgs.CurrentLine();
  const int32_t start = parseArgs.Col();
  std::string result = SkipToTextEnd(parseArgs);
  // Columns count from 1: with start 5 and the end at column 9, substr(4, 4) takes columns 5 to 8.
  Text = line.substr(static_cast<size_t>(start - 1), static_cast<size_t>(parseArgs.Col() - start));
  return result;
}

void TengShaderPartText::GenerateCodeIntern(TengShaderGeneratorArgs& args) { args.AddText(Text); }

std::string TengShaderPartLineBreak::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  if (!parseArgs.IsEOL()) throw EengInvalidToken(ClassName(), "[LineBreak]", this);
  parseArgs.NextLine();
  return {};
}

void TengShaderPartLineBreak::GenerateCodeIntern(TengShaderGeneratorArgs& args) { args.AddLineBreak(); }

// Takes the current character unchecked, so the caller must already stand on a command end.
std::string TengShaderPartCommandEnd::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  Text = std::string(1, parseArgs.CurrentChar());
  parseArgs.NextChar();
  return {};
}

void TengShaderPartCommandEnd::GenerateCodeIntern(TengShaderGeneratorArgs& args) { args.AddCommandEnd(Text); }

std::string TengShaderPartComment::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  // The comment's words are the second parameter; without one Text is left as it was.
  if (params.size() >= 2) Text = params[1].Name;
  return {};
}

}  // namespace tsq
