#pragma once
// $INFO, $WARNING, $ERROR and $THROW report their text when the code that holds them is
// generated (so only from a taken branch); $THROW stops the run.
#include <cstdint>
#include <string>

#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartInfo : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartInfo, "$INFO")

public:
  static constexpr int32_t kThrow = 4;

  explicit TengShaderPartInfo(TengShaderPart* parent, int32_t level = 1) : TengShaderCodePart(parent), Level(level) {}
  std::string GetText() const override { return "{" + GetTokenName() + " '" + Message + "'}"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Message;
  // 1 info, 2 warning, 3 error, 4 throw.
  int32_t Level;
};

class TengShaderPartWarning : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartWarning, "$WARNING")

public:
  explicit TengShaderPartWarning(TengShaderPart* parent) : TengShaderPartInfo(parent, 2) {}
};

class TengShaderPartError : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartError, "$ERROR")

public:
  explicit TengShaderPartError(TengShaderPart* parent) : TengShaderPartInfo(parent, 3) {}
};

class TengShaderPartThrow : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartThrow, "$THROW")

public:
  explicit TengShaderPartThrow(TengShaderPart* parent) : TengShaderPartInfo(parent, kThrow) {}
};

}  // namespace tsq
