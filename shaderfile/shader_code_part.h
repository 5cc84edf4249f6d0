#pragma once
// A part that is parsed from the cursor and generates code into the generator arguments: every
// part of a file but the expression items. The containers that hold them are in container_parts.h.
#include <memory>
#include <string>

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
  std::string Parse(TengParseArgs& parseArgs);
  virtual std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) { return {}; }
  // The base adds a token mark with the class's token name, when it has one.
  virtual void GenerateCodeIntern(TengShaderGeneratorArgs& args);

protected:
  // Whether Parse reads a token at the cursor before ParseIntern: keyword parts do.
  virtual bool ReadsToken() const { return !GetTokenName().empty(); }
  // The first parameter must be the token name, else EengInvalidToken (class name, parameter)
  // at that parameter, or at the part with atPart.
  void CheckFirstParameter(const TengTokenParameterList& params, bool atPart = false) const;
};

using TengShaderCodePartPtr = std::unique_ptr<TengShaderCodePart>;

}  // namespace tsq
