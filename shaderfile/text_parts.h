#pragma once
// The leaves that hold everything between keyword tokens: GLSL text, line breaks, the command
// end characters ";", "{" and "}", and comments.
#include <string>

#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartText : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartText, "")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override { return Text; }
  // Reads up to the line end, a token or a command end character and returns which it was.
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Text;
};

class TengShaderPartLineBreak : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartLineBreak, "\n")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override { return "\n"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
};

class TengShaderPartCommandEnd : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartCommandEnd, "")

public:
  static bool CheckOwnToken(const std::string& token) { return token == ";" || token == "{" || token == "}"; }

  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override { return Text; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Text;
};

class TengShaderPartComment : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartComment, ".")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override { return "{." + Text + "}"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;

  std::string Text;
};

}  // namespace tsq
