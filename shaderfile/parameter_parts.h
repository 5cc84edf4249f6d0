#pragma once
// The tokens that declare a stage's global variables ($VAR, $VARYING, $UNIFORM, $CONST). They
// write nothing where they stand: a generated part registers itself with the generator arguments,
// which later write every registered declaration as one sorted block per kind, the types padded
// to the longest of the block.
#include <string>

#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartParameter : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartParameter, "")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  // Registers the part (gfAddParameterItem) and writes its declaration (gfGenerateParameterCode).
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Name;
  std::string Type;

protected:
  // The count of token parameters the kind accepts, the keyword included.
  virtual int32_t MinParams() const { return 3; }
  virtual int32_t MaxParams() const { return 3; }
  virtual void TakeValue(const TengTokenParameterList& params) {}
  // The text that declares the part; the type padded to width.
  virtual void Declare(TengShaderGeneratorArgs& args, int32_t width) {}
  std::string TokenText(const std::string& tail) const;
};

class TengShaderPartVar : public TengShaderPartParameter {
  TSQ_SHADER_PART_CLASS(TengShaderPartVar, "$VAR")

public:
  using TengShaderPartParameter::TengShaderPartParameter;
  std::string GetText() const override;

  std::string DefaultValue;

protected:
  int32_t MaxParams() const override { return 4; }
  void TakeValue(const TengTokenParameterList& params) override;
  void Declare(TengShaderGeneratorArgs& args, int32_t width) override;
};

class TengShaderPartVarying : public TengShaderPartParameter {
  TSQ_SHADER_PART_CLASS(TengShaderPartVarying, "$VARYING")

public:
  using TengShaderPartParameter::TengShaderPartParameter;
  std::string GetText() const override { return TokenText(""); }

protected:
  void Declare(TengShaderGeneratorArgs& args, int32_t width) override;
};

class TengShaderPartUniform : public TengShaderPartParameter {
  TSQ_SHADER_PART_CLASS(TengShaderPartUniform, "$UNIFORM")

public:
  using TengShaderPartParameter::TengShaderPartParameter;
  std::string GetText() const override { return TokenText(""); }

protected:
  void Declare(TengShaderGeneratorArgs& args, int32_t width) override;
};

class TengShaderPartConst : public TengShaderPartParameter {
  TSQ_SHADER_PART_CLASS(TengShaderPartConst, "$CONST")

public:
  using TengShaderPartParameter::TengShaderPartParameter;
  std::string GetText() const override;

  std::string Value;

protected:
  int32_t MinParams() const override { return 4; }
  int32_t MaxParams() const override { return 4; }
  void TakeValue(const TengTokenParameterList& params) override;
  void Declare(TengShaderGeneratorArgs& args, int32_t width) override;
};

}  // namespace tsq
