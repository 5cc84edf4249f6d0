/*
 * Gives code parts their common parse entry: Parse records the position, counts the nesting, reads
 * the token for keyword parts and hands over to the subclass's ParseIntern. The depth is kept in
 * the parse arguments, so nested Parse calls on one cursor share it.
 */
#include "shaderfile/shader_code_part.h"

#include "foundation/format.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Counts the nesting of Parse calls on one cursor.
class TNestingGuard {
public:
  TNestingGuard(TengParseArgs& args, const TengShaderPart* part) : args_(args) {
    if (++args_.Depth > TengShaderCodePart::kMaxNesting) {
      // The destructor does not run after a throwing constructor, so the count is taken back here.
      // Level 256 is accepted and level 257 throws.
      --args_.Depth;
      throw EengShaderPart(Format("parts nested too deeply (more than %d levels)", TengShaderCodePart::kMaxNesting),
                           args_.Line(), args_.Col(), args_.Filename(), part);
    }
  }
  ~TNestingGuard() { --args_.Depth; }

private:
  TengParseArgs& args_;
};

}  // namespace

std::string TengShaderCodePart::Parse(TengParseArgs& parseArgs) {
  TengTokenParameterList params(GetFilename());
  // Must precede ExtractToken, which moves the cursor past the token.
  SetPosition(parseArgs.Line(), parseArgs.Col());
  TNestingGuard nesting(parseArgs, this);
  // For a part that reads no token, params reaches ParseIntern empty.
  if (ReadsToken()) parseArgs.ExtractToken(this, params);
  return ParseIntern(parseArgs, params);
}

void TengShaderCodePart::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  std::string token = GetTokenName();
  if (!token.empty()) args.AddToken(token);
}

void TengShaderCodePart::CheckFirstParameter(const TengTokenParameterList& params, bool atPart) const {
  const std::string token = GetTokenName();
  if (!params.empty() && params[0].Name == token) return;
  std::string first = params.empty() ? std::string() : params[0].Name;
  // An empty list has no parameter to point at, so the error falls back to the part.
  if (atPart || params.empty()) throw EengInvalidToken(ClassName(), first, this);
  throw EengInvalidToken(ClassName(), first, params[0].Line, params[0].Col, params.Filename, this);
}

}  // namespace tsq
