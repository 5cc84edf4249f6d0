#pragma once
// {$IF expression} ... [{$ELIF expression} ...] [{$ELSE} ...] {$END}: at generation time the
// expression, evaluated with the current property values, selects the branch that produces code.
#include <memory>
#include <string>

#include "shaderfile/expression.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/container_parts.h"

namespace tsq {

// The body of a branch; it reads no token of its own.
class TengShaderPartIfCntr : public TengShaderPartScope {
  TSQ_SHADER_PART_CLASS(TengShaderPartIfCntr, "$IF")

public:
  using TengShaderPartScope::TengShaderPartScope;

protected:
  bool ReadsToken() const override { return false; }
};

class TengShaderPartIf : public TengShaderPartIfCntr, public IengConditionPart {
  TSQ_SHADER_PART_CLASS(TengShaderPartIf, "$IF")

public:
  using TengShaderPartIfCntr::TengShaderPartIfCntr;

  int32_t GetCount() const override { return ElsePart ? 2 : 1; }
  TengShaderPart* GetChild(int32_t index) const override;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
  TengShaderPart* SelectedBranch() override;

  // The token that ended the chain: "$END", consumed at the head of the chain.
  virtual std::string CheckEndToken(const std::string& token, TengParseArgs& parseArgs);

  std::unique_ptr<TengExpressionItem> Expression;
  std::unique_ptr<TengShaderPartIfCntr> IfPart;
  std::unique_ptr<TengShaderPartScope> ElsePart;

protected:
  bool ReadsToken() const override { return true; }
  // The condition's value as a Boolean.
  bool Evaluate() const;
};

class TengShaderPartElIf : public TengShaderPartIf {
  TSQ_SHADER_PART_CLASS(TengShaderPartElIf, "$ELIF")

public:
  using TengShaderPartIf::TengShaderPartIf;
  std::string CheckEndToken(const std::string& token, TengParseArgs& parseArgs) override;
};

class TengShaderPartElse : public TengShaderPartScope {
  TSQ_SHADER_PART_CLASS(TengShaderPartElse, "$ELSE")

public:
  using TengShaderPartScope::TengShaderPartScope;
  std::string GetText() const override { return "{$ELSE}" + ChildrenText(); }
};

}  // namespace tsq
