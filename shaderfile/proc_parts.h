#pragma once
// Procedures: $PROC, $MAIN and $FUNC open a body that ends at {$END}. A procedure produces GLSL
// in one of three ways, chosen by the flags when it is generated: its whole definition, a call
// expression (registering itself for a definition later), or its body inlined into the caller
// with the parameter names replaced by the call's arguments.
#include <string>
#include <vector>

#include "shaderfile/container_parts.h"
#include "shaderfile/search_walker.h"

namespace tsq {

struct TengShaderPartProcParam {
  std::string Type;
  std::string Name;
  bool operator==(const TengShaderPartProcParam&) const = default;
};

class TengShaderPartProc : public TengShaderPartScope {
  TSQ_SHADER_PART_CLASS(TengShaderPartProc, "$PROC")

public:
  using TengShaderPartScope::TengShaderPartScope;

  std::string GetText() const override { return GetTokenText() + ChildrenText() + "{$END}"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  // The opening token written back.
  virtual std::string GetTokenText() const;
  virtual std::string GetHeader(TengShaderGeneratorArgs& args) const;
  virtual void GenerateInlineCode(TengShaderGeneratorArgs& args);

  // The name the definition and calls use: prefixed with the enclosing class's name.
  std::string QualifiedName() const;

  std::string Name;
  bool IsInline = false;
  std::vector<TengShaderPartProcParam> Params;

protected:
  // Name, parameters and body, from the parameter list that the subclasses prepare.
  std::string ParseProc(TengParseArgs& parseArgs, TengTokenParameterList& params);
  std::string ParameterList() const;
  std::string QuotedParameters() const;
};

class TengShaderPartMain : public TengShaderPartProc {
  TSQ_SHADER_PART_CLASS(TengShaderPartMain, "$MAIN")

public:
  using TengShaderPartProc::TengShaderPartProc;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  std::string GetTokenText() const override { return "{$MAIN}"; }
  std::string GetHeader(TengShaderGeneratorArgs& args) const override;
};

class TengShaderPartFunc : public TengShaderPartProc {
  TSQ_SHADER_PART_CLASS(TengShaderPartFunc, "$FUNC")

public:
  using TengShaderPartProc::TengShaderPartProc;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  std::string GetTokenText() const override;
  std::string GetHeader(TengShaderGeneratorArgs& args) const override;
  void GenerateInlineCode(TengShaderGeneratorArgs& args) override;

  std::string ReturnType;
};

class TengProcSearchWalker : public TengSearchWalker {
public:
  explicit TengProcSearchWalker(TengSearchResults* results);
  bool CheckPart(TengShaderPart* part) override;
  std::string Name;
};

}  // namespace tsq
