#pragma once
// The container frame that every body shares: plain text and tokens read alternately, one child
// per token made through the keyword table, and any token no class takes handed back to the
// caller (which is how "$END", "$ELSE" and "$ELIF" reach the part that expects them).
#include <string>
#include <vector>

#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartCntr : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartCntr, "")

public:
  using TengShaderCodePart::TengShaderCodePart;
  ~TengShaderPartCntr() override;

  int32_t GetCount() const override { return static_cast<int32_t>(children_.size()); }
  TengShaderPart* GetChild(int32_t index) const override;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
  // Frees every child, the last first.
  virtual void Clear();

  TengShaderCodePart* AddChild(TengShaderCodePartPtr child, bool prepend = false);
  // Makes, adds and parses the part for token; token itself when no keyword class takes it.
  std::string HandleToken(const std::string& token, TengParseArgs& parseArgs);
  const std::vector<TengShaderCodePartPtr>& Children() const { return children_; }

protected:
  // Counts a child about to be made against the load's budget (load_budget.h).
  void ChargePart(const TengParseArgs& parseArgs);
  // The children's texts in order.
  std::string ChildrenText() const;
  // Token mark, every child, "$END" mark (also when a child raised).
  void GenerateChildren(TengShaderGeneratorArgs& args);

private:
  std::vector<TengShaderCodePartPtr> children_;
};

// A container whose code forms a block of its own.
class TengShaderPartScope : public TengShaderPartCntr {
  TSQ_SHADER_PART_CLASS(TengShaderPartScope, "")

public:
  using TengShaderPartCntr::TengShaderPartCntr;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
};

// The keyword part classes in the order in which containers try them.
const TengShaderPartClassList& KeywordTable();

}  // namespace tsq
