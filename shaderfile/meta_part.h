#pragma once
// {$META name values...}: meta data for the top of the generated code: $VERSION, $EXTENSION,
// $LAYOUT, or anything else (kept, not written).
#include <memory>
#include <string>

#include "shaderfile/meta_data.h"
#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengShaderPartMeta : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartMeta, "$META")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::unique_ptr<TengMetaData> MetaData;
};

}  // namespace tsq
