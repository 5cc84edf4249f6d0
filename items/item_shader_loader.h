#pragma once
// The one shader loader of the process: it reads shader files through the virtual file system,
// lets the item that owns a program set the shader-file properties of each stage and the
// program's uniforms, and offers every generated stage to the virtual file system as
// "data/cache/" plus a running number of 16 digits. The data archive refuses such files, so
// nothing is written unless a writable storage is mounted there.
//
// Used from the render thread (2D items) and the GUI thread (the 3D preview); each call brings
// its own program, and the only shared state is the number of written stages.
#include <cstdint>
#include <string>

#include "gl/linked_program_cache.h"
#include "shaderfile/shader_loader.h"

namespace tsq {

class TShaderLoader : public TengShaderLoader {
public:
  // Starts the count of written stages at 0.
  TShaderLoader();

  // The number of generated stages written to the cache so far.
  static int32_t StageCount();
  // The cache name of the stage with that number.
  static std::string CacheFileName(int32_t number);

protected:
  // Raise "invalid shader class" for a program that is no TShader and "no item assigned" for one
  // without owner; otherwise they ask the owner.
  void SetGeneratorArgs(TglcShaderProgram& program, TengShaderGenerator& generator) override;
  void SetUniforms(TglcShaderProgram& program) override;
  // Writes the stage's lines to the cache when the virtual file system accepts the name; the
  // count grows only then. A cache that cannot be written is no error.
  void ShaderObjectCreated(TglcShaderProgram& program, TglcShaderObject& shaderObject,
                           TengShaderGenerator& generator, const TengShaderCode& code) override;
};

// Made on the first call, also when two threads make that call at the same moment; freed when
// the program ends.
TShaderLoader& ShaderLoader();

// The linked programs of the 2D items, in the render thread's context: items whose generated
// code is the same share one. Each program goes with the last item that uses it, on the render
// thread; the cache itself lives as long as the process.
TglcLinkedProgramCache& ItemProgramCache();

}  // namespace tsq
