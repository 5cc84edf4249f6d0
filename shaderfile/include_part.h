#pragma once
// {$INCLUDE 'name'}: another shader file, found beside the including one, loaded as the child of
// this part while the including file parses; its properties, statics, procedures and classes take
// part as if they stood in place of the token.
#include <memory>
#include <string>

#include "shaderfile/shader_code_part.h"

namespace tsq {

class TengSaveNames;
class TengShaderFile;

class TengShaderPartInclude : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartInclude, "$INCLUDE")

public:
  // Includes nested deeper than this are refused: a backstop for cycles that names alone hide.
  static constexpr int32_t kMaxIncludeDepth = 64;

  explicit TengShaderPartInclude(TengShaderPart* parent);
  ~TengShaderPartInclude() override;

  int32_t GetCount() const override { return ChildFile ? 1 : 0; }
  TengShaderPart* GetChild(int32_t index) const override;
  std::string GetText() const override { return "{" + GetTokenName() + " '" + IncludeFile + "'}"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  // The child's code in place.
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
  // Saves the child beside filename under a name that no other file of the save has, and names
  // it so in this token: the name it has when that begins with "SFPF" and is still free, else a
  // new one of names ("SFPF" + hex digits + "_" + its file name).
  void SaveInclude(const std::string& filename, const IutlFileWriterPtr& writer, TengSaveNames& names);

  // AbsFilename for a message: the name written in the token is outside input and is quoted by
  // its start, the including file's directory before it is not.
  std::string QuotedAbsFilename() const;

  // The included file. Not called ShaderFile: that name is the root accessor of every part.
  std::unique_ptr<TengShaderFile> ChildFile;
  std::string IncludeFile;
  std::string AbsFilename;

private:
  void LoadChild();
};

}  // namespace tsq
