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
  bool FileExists(const std::string& aFilename) const;
  // Raises EFileDoesntExists before touching aProgram when the file is missing; parse errors
  // leave aProgram unchanged; a generation error leaves it cleared with the stages made before,
  // unlinked. GLSL compile and link messages go to the log, never raise.
  void LoadShader(TglcShaderProgram& aProgram, const std::string& aFilename, const std::string& aClassPrefix);
  // The log event of every shader object the loader makes: the debug log, unchanged.
  static void LogShaderMessage(const TglcShaderLogSender* aSender, const std::string& aMsg);

  bool UseVfs = false;

protected:
  virtual void ShaderFileLoaded(TglcShaderProgram& aProgram, TengShaderFile& aFile) {}
  virtual void SetGeneratorArgs(TglcShaderProgram& aProgram, TengShaderGenerator& aGenerator) {}
  virtual void SetUniforms(TglcShaderProgram& aProgram) {}
  virtual void ShaderObjectCreated(TglcShaderProgram& aProgram, TglcShaderObject& aShaderObject,
                                   TengShaderGenerator& aGenerator, const TengShaderCode& aCode) {}

private:
  void GenerateStage(TglcShaderProgram& aProgram, TengShaderFile& aFile, const std::string& aClassName,
                     TglcShaderType aStage);
};

}  // namespace tsq
