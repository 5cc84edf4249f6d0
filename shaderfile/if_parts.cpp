/*
 * Parses an if chain as nested parts: an $ELIF becomes the ElsePart of the part before it and
 * parses the rest of the chain itself. The closing $END travels outwards as the token returned by
 * Parse. Code generation follows the same nesting, evaluating conditions anew each time.
 */
#include "shaderfile/if_parts.h"

#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

TengShaderPart* TengShaderPartIf::GetChild(int32_t index) const {
  if (index == 0) return IfPart.get();
  if (index == 1 && ElsePart) return ElsePart.get();
  throw EengOutOfRange(0, GetCount() - 1, index, this);
}

std::string TengShaderPartIf::GetText() const {
  std::string text = "{" + GetTokenName() + " " + (Expression ? Expression->GetText() : std::string()) + "}";
  if (IfPart) text += IfPart->GetText();
  if (ElsePart) text += ElsePart->GetText();
  // An $ELIF is written inside the text of the chain's head, so only the head adds {$END};
  // otherwise a chain of two conditions would end twice.
  if (dynamic_cast<const TengShaderPartElIf*>(this) == nullptr) text += "{$END}";
  return text;
}

std::string TengShaderPartIf::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Expression = ParseExpression(this, params, 1);
  IfPart = std::make_unique<TengShaderPartIfCntr>(this);
  std::string token = IfPart->Parse(parseArgs);
  // One branch at most is taken here: in $IF a, $ELIF b, $ELSE, the $ELIF part reads the $ELSE and
  // returns $END as the new token.
  for (const TengShaderPartClassRef* branch : {&PartClassOf<TengShaderPartElse>(), &PartClassOf<TengShaderPartElIf>()}) {
    if (!branch->CheckToken(token)) continue;
    branch->Validate(parseArgs, this);
    ElsePart.reset(static_cast<TengShaderPartScope*>(branch->Create(this).release()));
    token = ElsePart->Parse(parseArgs);
    break;
  }
  return CheckEndToken(token, parseArgs);
}

std::string TengShaderPartIf::CheckEndToken(const std::string& token, TengParseArgs& parseArgs) {
  return tsq::CheckEndToken(token, parseArgs, this);
}

std::string TengShaderPartElIf::CheckEndToken(const std::string& token, TengParseArgs& parseArgs) {
  // The token is checked but handed on, because the enclosing $IF still has to see it.
  if (token != "$END")
    throw EengUnexpectedToken(token, "$END", parseArgs.Line(), parseArgs.Col(), GetFilename(), this);
  return token;
}

bool TengShaderPartIf::Evaluate() const { return Expression ? Expression->GetValue().AsBoolean() : false; }

TengShaderPart* TengShaderPartIf::SelectedBranch() {
  if (Evaluate()) return IfPart.get();
  return ElsePart.get();
}

void TengShaderPartIf::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  TengShaderPartScope* branch = Evaluate() ? static_cast<TengShaderPartScope*>(IfPart.get()) : ElsePart.get();
  // Condition false and no else branch.
  if (branch == nullptr) {
    args.AddToken(GetTokenName());
    return;
  }
  branch->GenerateCodeIntern(args);
  args.JoinNextLine();
}

}  // namespace tsq
