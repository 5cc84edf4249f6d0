#include "shaderfile/include_part.h"

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/save_names.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"

namespace tsq {

template <>
const TengShaderPartClassRef& PartClassOf<TengShaderPartInclude>() {
  static const TengShaderPartClassRef ref = MakePartClassRef<TengShaderPartInclude>();
  return ref;
}

namespace {

std::string DirectoryOf(const std::string& filename) {
  size_t slash = filename.find_last_of('/');
  return slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
}

std::string FilePartOf(const std::string& filename) { return filename.substr(DirectoryOf(filename).size()); }

}  // namespace

TengShaderPartInclude::TengShaderPartInclude(TengShaderPart* parent) : TengShaderCodePart(parent) {}
TengShaderPartInclude::~TengShaderPartInclude() = default;

TengShaderPart* TengShaderPartInclude::GetChild(int32_t index) const {
  if (index != 0 || !ChildFile) throw EengOutOfRange(0, GetCount() - 1, index, this);
  return ChildFile.get();
}

std::string TengShaderPartInclude::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() != 2) throw EengInvalidParamterCount(GetTokenName(), 2, this);
  IncludeFile = params[1].Name;
  AbsFilename = DirectoryOf(GetFilename()) + IncludeFile;
  LoadChild();
  return {};
}

std::string TengShaderPartInclude::QuotedAbsFilename() const {
  const std::string directory = DirectoryOf(GetFilename());
  if (AbsFilename.rfind(directory, 0) != 0) return QuotedInput(AbsFilename);
  return directory + QuotedInput(std::string_view(AbsFilename).substr(directory.size()));
}

void TengShaderPartInclude::LoadChild() {
  // A file that reaches itself through its includes would be read without end.
  int32_t depth = 0;
  for (TengShaderPart* p = Parent(); p != nullptr; p = p->Parent()) {
    auto* file = dynamic_cast<TengShaderFile*>(p);
    if (file == nullptr) continue;
    if (file->Filename == AbsFilename)
      throw EengShaderPart("include cycle: " + QuotedAbsFilename() + " includes itself", this);
    if (++depth > kMaxIncludeDepth)
      throw EengShaderPart(Format("includes nested too deeply (more than %d files)", kMaxIncludeDepth), this);
  }
  if (!ChildFile) ChildFile = std::make_unique<TengShaderFile>(this);
  if (ChildFile->Filename != AbsFilename) ChildFile->LoadFromFile(AbsFilename, nullptr);
}

void TengShaderPartInclude::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  args.AddToken(GetTokenName());
  if (ChildFile) ChildFile->GenerateCodeIntern(args);
}

void TengShaderPartInclude::SaveInclude(const std::string& filename, const IutlFileWriterPtr& writer,
                                        TengSaveNames& names) {
  if (!ChildFile) return;
  // Only the file name is kept: the including file decides where its includes are written. A
  // name that an earlier save gave stays, unless another file of this save has it: after a
  // reopen, two includes of one name from different folders, or a stage file, may.
  std::string name = FilePartOf(IncludeFile);
  if (name.rfind(TengSaveNames::kPrefix, 0) != 0 || !names.Claim(name))
    name = names.NewName(TengSaveNames::OriginalName(name));
  IncludeFile = name;
  AbsFilename = DirectoryOf(filename) + IncludeFile;
  ChildFile->SaveToFile(AbsFilename, writer, names);
  ChildFile->Filename = AbsFilename;
}

}  // namespace tsq
