#pragma once
// $CALL names a procedure and gives it arguments. It writes no call itself: at generation it finds
// the procedure, pushes the argument texts and the call flags, and lets the procedure generate a
// call expression or its inlined body.
#include <string>
#include <vector>

#include "shaderfile/generator_args.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartProc;

struct TengCallArgument {
  std::string Text;
  // The property or static an unquoted argument names; nil for a quoted one.
  TengShaderPartKeyValuePair* KeyValuePair = nullptr;
};

class TengShaderPartCall : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartCall, "$CALL")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Name;
  std::vector<TengCallArgument> Args;

protected:
  // Appends the argument at params[index]: quoted as text, unquoted as a property or static.
  void AddArgument(const TengTokenParameterList& params, int32_t index);
  std::string ArgumentsText() const;
  // Generates proc in call mode with the given arguments and flags, refusing an inline
  // procedure that is being inlined already.
  void GenerateCall(TengShaderGeneratorArgs& args, TengShaderPartProc* proc, const std::vector<std::string>& texts,
                    TengGenerateFlags generateFlags);
};

}  // namespace tsq
