#include "shaderfile/message_parts.h"

#include "foundation/quoted_input.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

std::string TengShaderPartInfo::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() != 2) throw EengInvalidParamterCount(GetTokenName(), 2, this);
  Message = params[1].Name;
  return {};
}

void TengShaderPartInfo::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  TengShaderCodePart::GenerateCodeIntern(args);
  // The file's text, shown to the user in a message: a long one is cut like any other input.
  if (Level == kThrow) throw EengShaderPartThrow(QuotedInput(Message), this);
  static constexpr TutlLogLevel kLevels[] = {TutlLogLevel::llInfo, TutlLogLevel::llInfo, TutlLogLevel::llWarning,
                                             TutlLogLevel::llError};
  LogMsg(kLevels[Level >= 1 && Level <= 3 ? Level : 1], Message);
}

}  // namespace tsq
