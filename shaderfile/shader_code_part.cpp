#include "shaderfile/shader_code_part.h"

#include "foundation/format.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Counts the nesting of Parse calls on one cursor.
class TNestingGuard {
public:
  TNestingGuard(TengParseArgs& aArgs, const TengShaderPart* aPart) : args_(aArgs) {
    if (++args_.Depth > TengShaderCodePart::kMaxNesting) {
      --args_.Depth;
      throw EengShaderPart(Format("parts nested too deeply (more than %d levels)", TengShaderCodePart::kMaxNesting),
                           args_.Line(), args_.Col(), args_.Filename(), aPart);
    }
  }
  ~TNestingGuard() { --args_.Depth; }

private:
  TengParseArgs& args_;
};

}  // namespace

std::string TengShaderCodePart::Parse(TengParseArgs& aParseArgs) {
  TengTokenParameterList params(GetFilename());
  SetPosition(aParseArgs.Line(), aParseArgs.Col());
  TNestingGuard nesting(aParseArgs, this);
  if (ReadsToken()) aParseArgs.ExtractToken(this, params);
  return ParseIntern(aParseArgs, params);
}

void TengShaderCodePart::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  std::string token = GetTokenName();
  if (!token.empty()) aArgs.AddToken(token);
}

void TengShaderCodePart::CheckFirstParameter(const TengTokenParameterList& aParams, bool aAtPart) const {
  const std::string token = GetTokenName();
  if (!aParams.empty() && aParams[0].Name == token) return;
  std::string first = aParams.empty() ? std::string() : aParams[0].Name;
  if (aAtPart || aParams.empty()) throw EengInvalidToken(ClassName(), first, this);
  throw EengInvalidToken(ClassName(), first, aParams[0].Line, aParams[0].Col, aParams.Filename, this);
}

}  // namespace tsq
