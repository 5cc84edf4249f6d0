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

  explicit TengShaderPartInfo(TengShaderPart* aParent, int32_t aLevel = 1) : TengShaderCodePart(aParent), Level(aLevel) {}
  std::string GetText() const override { return "{" + GetTokenName() + " '" + Message + "'}"; }
  std::string ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) override;

  std::string Message;
  // 1 info, 2 warning, 3 error, 4 throw.
  int32_t Level;
};

class TengShaderPartWarning : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartWarning, "$WARNING")

public:
  explicit TengShaderPartWarning(TengShaderPart* aParent) : TengShaderPartInfo(aParent, 2) {}
};

class TengShaderPartError : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartError, "$ERROR")

public:
  explicit TengShaderPartError(TengShaderPart* aParent) : TengShaderPartInfo(aParent, 3) {}
};

class TengShaderPartThrow : public TengShaderPartInfo {
  TSQ_SHADER_PART_CLASS(TengShaderPartThrow, "$THROW")

public:
  explicit TengShaderPartThrow(TengShaderPart* aParent) : TengShaderPartInfo(aParent, kThrow) {}
};

}  // namespace tsq
