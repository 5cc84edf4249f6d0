#pragma once
// A part that is parsed from the cursor and generates code into the generator arguments, and the
// container frame that every body shares: plain text and tokens read alternately, one child per
// token made through the keyword table, and any token no class takes handed back to the caller
// (which is how "$END", "$ELSE" and "$ELIF" reach the part that expects them).
#include <memory>
#include <string>
#include <vector>

#include "shaderfile/parse_args.h"
#include "shaderfile/shader_part.h"

namespace tsq {

class TengShaderGeneratorArgs;

class TengShaderCodePart : public TengShaderPart {
  TSQ_SHADER_PART_CLASS(TengShaderCodePart, "")

public:
  // The deepest nesting of parts in one file: bodies are parsed, generated, written back and freed
  // by recursion, so the depth must stay far from what the stack holds.
  static constexpr int32_t kMaxNesting = 256;

  using TengShaderPart::TengShaderPart;

  // Reads the part at the cursor: position, token (for keyword parts), then ParseIntern. Returns
  // the token the part met and did not handle, '' when it handled all it read.
  std::string Parse(TengParseArgs& aParseArgs);
  virtual std::string ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) { return {}; }
  // The base adds a token mark with the class's token name, when it has one.
  virtual void GenerateCodeIntern(TengShaderGeneratorArgs& aArgs);

protected:
  // Whether Parse reads a token at the cursor before ParseIntern: keyword parts do.
  virtual bool ReadsToken() const { return !GetTokenName().empty(); }
  // The first parameter must be the token name, else EengInvalidToken (class name, parameter)
  // at that parameter, or at the part with aAtPart.
  void CheckFirstParameter(const TengTokenParameterList& aParams, bool aAtPart = false) const;
};

using TengShaderCodePartPtr = std::unique_ptr<TengShaderCodePart>;

class TengShaderPartCntr : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartCntr, "")

public:
  using TengShaderCodePart::TengShaderCodePart;
  ~TengShaderPartCntr() override;

  int32_t GetCount() const override { return static_cast<int32_t>(children_.size()); }
  TengShaderPart* GetChild(int32_t aIndex) const override;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) override;
  // Frees every child, the last first.
  virtual void Clear();

  TengShaderCodePart* AddChild(TengShaderCodePartPtr aPart, bool aPrepend = false);
  // Makes, adds and parses the part for aToken; aToken itself when no keyword class takes it.
  std::string HandleToken(const std::string& aToken, TengParseArgs& aParseArgs);
  const std::vector<TengShaderCodePartPtr>& Children() const { return children_; }

protected:
  // Counts a child about to be made against the load's budget (load_budget.h).
  void ChargePart(const TengParseArgs& aParseArgs);
  // The children's texts in order.
  std::string ChildrenText() const;
  // Token mark, every child, "$END" mark (also when a child raised).
  void GenerateChildren(TengShaderGeneratorArgs& aArgs);

private:
  std::vector<TengShaderCodePartPtr> children_;
};

// A container whose code forms a block of its own.
class TengShaderPartScope : public TengShaderPartCntr {
  TSQ_SHADER_PART_CLASS(TengShaderPartScope, "")

public:
  using TengShaderPartCntr::TengShaderPartCntr;
  void GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) override;
};

// The keyword part classes in the order in which containers try them.
const TengShaderPartClassList& KeywordTable();

}  // namespace tsq
