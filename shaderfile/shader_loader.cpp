#include "shaderfile/shader_loader.h"

#include <sys/stat.h>

#include <memory>

#include "foundation/exceptions.h"
#include "foundation/logger.h"
#include "foundation/vfs_file_reader.h"
#include "foundation/vfs_manager.h"
#include "shaderfile/shader_file.h"

namespace tsq {

namespace {

constexpr GLenum kVertexShader = 0x8B31, kFragmentShader = 0x8B30, kGeometryShader = 0x8DD9;

// Unbinds the program when the scope ends, also when a hook raised.
class TDisableGuard {
public:
  explicit TDisableGuard(TglcShaderProgram& aProgram) : program_(aProgram) { program_.Enable(); }
  ~TDisableGuard() { program_.Disable(); }

private:
  TglcShaderProgram& program_;
};

}  // namespace

bool TengShaderLoader::FileExists(const std::string& aFilename) const {
  if (UseVfs) return VfsManager().FileExists(aFilename);
  struct stat info {};
  return stat(aFilename.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void TengShaderLoader::LogShaderMessage(const TglcShaderLogSender* aSender, const std::string& aMsg) {
  Logger().Debug(aSender, aMsg);
}

void TengShaderLoader::LoadShader(TglcShaderProgram& aProgram, const std::string& aFilename,
                                  const std::string& aClassPrefix) {
  if (!FileExists(aFilename)) throw EFileDoesntExists(aFilename);
  auto file = std::make_unique<TengShaderFile>();
  file->LoadFromFile(aFilename, std::make_shared<TvfsFileReader>());
  ShaderFileLoaded(aProgram, *file);
  aProgram.Clear();
  GenerateStage(aProgram, *file, aClassPrefix + "Vert", kVertexShader);
  GenerateStage(aProgram, *file, aClassPrefix + "Frag", kFragmentShader);
  GenerateStage(aProgram, *file, aClassPrefix + "Geo", kGeometryShader);
  if (aProgram.Count() == 0) return;
  aProgram.Compile();
  TDisableGuard bound(aProgram);
  SetUniforms(aProgram);
}

void TengShaderLoader::GenerateStage(TglcShaderProgram& aProgram, TengShaderFile& aFile,
                                     const std::string& aClassName, TglcShaderType aStage) {
  TengShaderGenerator* generator = aFile.FindClass(aClassName);
  if (generator == &aFile) return;
  SetGeneratorArgs(aProgram, *generator);
  TengShaderCode code;
  generator->GenerateCode(code);
  auto object = std::make_unique<TglcShaderObject>(aStage, &TengShaderLoader::LogShaderMessage);
  std::string text;
  for (const std::string& line : code) text += line + "\n";
  object->SetCode(std::move(text));
  TglcShaderObject* added = aProgram.Add(std::move(object));
  ShaderObjectCreated(aProgram, *added, *generator, code);
}

}  // namespace tsq
