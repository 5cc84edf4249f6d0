#pragma once
// The GL side of a custom shader item, used on the render thread only: its program, the shader
// object of each stage, and the jobs that compile, link and set uniforms and samplers from a
// snapshot. Shader objects belong to the stage ids of the snapshots; one whose stage is gone is
// freed by the next link, so that GL objects are only ever released on the render thread.
#include <cstdint>
#include <map>
#include <memory>

#include "gl/shader_object.h"
#include "items/custom_shader_program_snapshot.h"

namespace tsq {

class TCustomShaderProgramGL {
public:
  TCustomShaderProgramGL() = default;
  ~TCustomShaderProgramGL();
  TCustomShaderProgramGL(const TCustomShaderProgramGL&) = delete;
  TCustomShaderProgramGL& operator=(const TCustomShaderProgramGL&) = delete;

  // Creates the program and reads the texture unit limits of the current context.
  void Init();
  // Frees every shader object and the program.
  void Finish();

  // Compiles what changed, attaches every stage in order, links, detaches, then sets uniforms
  // and samplers. Fills result as far as it got when a step raises.
  void Rebuild(const TProgramSnapshot& snapshot, TProgramResult& result);
  // Sets the uniforms and samplers of the linked program.
  void ApplyUniforms(const TProgramSnapshot& snapshot, TProgramResult& result);

  // Uses the program while drawing; a program that never linked is not used (GL refuses it),
  // so the draw runs with no program, as it would after GL's refusal.
  void Use() const;
  void Unuse() const;

  GLuint Program() const { return program_; }
  bool Linked() const { return linked_; }
  // Texture units a source can be bound to: every unit a program may sample.
  int32_t UnitCount() const { return unitCount_; }
  // Units on which fixed-function texturing may be switched on; binding beyond them leaves it off.
  int32_t FixedFunctionUnitCount() const { return fixedUnitCount_; }

private:
  void CompileStage(const TStageSnapshot& stage, TStageResult& result);
  void Link(const TProgramSnapshot& snapshot, TProgramResult& result);
  void FreeObjectsOfGoneStages(const TProgramSnapshot& snapshot);
  void SetUniforms(const TProgramSnapshot& snapshot, TProgramResult& result);
  TUniformResult ApplyUniform(const TUniformSnapshot& uniform) const;
  TSamplerResult ApplySampler(const TSamplerSnapshot& sampler, int32_t unit) const;

  GLuint program_ = 0;
  bool linked_ = false;
  int32_t unitCount_ = 0;
  int32_t fixedUnitCount_ = 0;
  std::map<uint64_t, std::unique_ptr<TglcShaderObject>> objects_;
};

}  // namespace tsq
