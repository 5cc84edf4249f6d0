/*
 * Loads a shader file, generates up to three stages from its classes and compiles them into the
 * caller's program. The parsed tree lives only as long as the LoadShader call, so a hook must not
 * keep pointers to the file or its generators.
 */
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
  explicit TDisableGuard(TglcShaderProgram& program) : program_(program) { program_.Enable(); }
  ~TDisableGuard() { program_.Disable(); }

private:
  TglcShaderProgram& program_;
};

}  // namespace

bool TengShaderLoader::FileExists(const std::string& filename) const {
  if (UseVfs) return VfsManager().FileExists(filename);
  // Only a regular file passes, so a directory of that name counts as missing.
  struct stat info {};
  return stat(filename.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void TengShaderLoader::LogShaderMessage(const TglcShaderLogSender* sender, const std::string& msg) {
  Logger().Debug(sender, msg);
}

void TengShaderLoader::LoadShader(TglcShaderProgram& program, const std::string& filename,
                                  const std::string& classPrefix) {
  if (!FileExists(filename)) throw EFileDoesntExists(filename);
  auto file = std::make_unique<TengShaderFile>();
  file->LoadFromFile(filename, std::make_shared<TvfsFileReader>());
  ShaderFileLoaded(program, *file);
  program.Clear();
  GenerateStage(program, *file, classPrefix + "Vert", kVertexShader);
  GenerateStage(program, *file, classPrefix + "Frag", kFragmentShader);
  GenerateStage(program, *file, classPrefix + "Geo", kGeometryShader);
  // When none of the three classes exists the program stays empty, and neither Compile nor
  // SetUniforms runs.
  if (program.Count() == 0) return;
  program.Compile();
  // OpenGL's glUniform calls act on the program in use, so it stays enabled while the hook sets
  // its values.
  TDisableGuard bound(program);
  SetUniforms(program);
}

void TengShaderLoader::GenerateStage(TglcShaderProgram& program, TengShaderFile& file,
                                     const std::string& className, TglcShaderType stage) {
  TengShaderGenerator* generator = file.FindClass(className);
  if (generator == &file) return;
  // Has to come before GenerateCode, which applies the property values at its start.
  SetGeneratorArgs(program, *generator);
  TengShaderCode code;
  generator->GenerateCode(code);
  auto object = std::make_unique<TglcShaderObject>(stage, &TengShaderLoader::LogShaderMessage);
  std::string text;
  for (const std::string& line : code) text += line + "\n";
  object->SetCode(std::move(text));
  // The object is moved into the program here, so the pointer that Add returns must be used from
  // now on.
  TglcShaderObject* added = program.Add(std::move(object));
  ShaderObjectCreated(program, *added, *generator, code);
}

}  // namespace tsq
