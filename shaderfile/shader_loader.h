#pragma once
// Turns a shader file and a class name prefix into a linked GL program: the classes prefix +
// "Vert", "Frag" and "Geo" become the vertex, fragment and geometry stages; a missing class
// leaves its stage out. The hooks let a subclass set properties before each stage is generated
// and uniforms after linking. The calling thread's GL context must be current.
#include <string>

#include "gl/shader_program.h"
#include "shaderfile/meta_data.h"

namespace tsq {

class TengShaderFile;
class TengShaderGenerator;

class TengShaderLoader {
public:
  TengShaderLoader() = default;
  virtual ~TengShaderLoader() = default;
  TengShaderLoader(const TengShaderLoader&) = delete;
  TengShaderLoader& operator=(const TengShaderLoader&) = delete;

  // With UseVfs the existence test asks the virtual file system, else the disk; reading always
  // goes through the virtual file system.
  bool FileExists(const std::string& filename) const;
  // Raises EFileDoesntExists before touching program when the file is missing; parse errors
  // leave program unchanged; a generation error leaves it cleared with the stages made before,
  // unlinked. GLSL compile and link messages go to the log, never raise.
  void LoadShader(TglcShaderProgram& program, const std::string& filename, const std::string& classPrefix);
  // The log event of every shader object the loader makes: the debug log, unchanged.
  static void LogShaderMessage(const TglcShaderLogSender* sender, const std::string& msg);

  bool UseVfs = false;

protected:
  virtual void ShaderFileLoaded(TglcShaderProgram& program, TengShaderFile& file) {}
  virtual void SetGeneratorArgs(TglcShaderProgram& program, TengShaderGenerator& generator) {}
  virtual void SetUniforms(TglcShaderProgram& program) {}
  virtual void ShaderObjectCreated(TglcShaderProgram& program, TglcShaderObject& shaderObject,
                                   TengShaderGenerator& generator, const TengShaderCode& code) {}

private:
  void GenerateStage(TglcShaderProgram& program, TengShaderFile& file, const std::string& className,
                     TglcShaderType stage);
};

}  // namespace tsq
