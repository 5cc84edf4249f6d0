#pragma once
// What a program job of a custom shader item takes along to the render thread and what it brings
// back. The GUI thread changes stages, uniforms and sources at any time, so a job never reads
// them: it is posted with a copy of what it needs, and its continuation on the GUI thread writes
// the results into the entries that still exist, found by their ids. An entry whose revision
// moved on meanwhile (a new name, value or code) keeps its state: the job that its change
// requested brings the fresh result.
#include <cstdint>
#include <string>
#include <vector>

#include "gl/gl_function_pointer.h"
#include "items/custom_shader_uniform_value.h"

namespace tsq {

// Outcome of a user uniform's last apply.
enum TUniformState : int32_t { usUnknown = 0, usFound = 1, usNotFound = 2, usInvalidValue = 3 };
// Outcome of a source entry's last sampler lookup; lsNoUnit: the entry has no texture unit left.
enum TSamplerState : int32_t { lsUnknown = 0, lsFound = 1, lsNotFound = 2, lsNoUnit = 3 };

struct TUniformSnapshot {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  std::string Name;
  TUniformValue Value = ZeroUniformValue();
};

struct TStageSnapshot {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  GLenum ShaderType = GL_FRAGMENT_SHADER;
  std::string Source;
  bool NeedsCompile = false;
  std::vector<TUniformSnapshot> Uniforms;
};

struct TSamplerSnapshot {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  std::string UniformName;
};

struct TProgramSnapshot {
  bool Relink = false;
  std::vector<TStageSnapshot> Stages;
  std::vector<TSamplerSnapshot> Samplers;
};

struct TUniformResult {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  GLint Location = -1;
  TUniformState State = usUnknown;
};

struct TStageResult {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  bool Compiled = false;
  std::string CompileLog;
  bool UniformsApplied = false;
  std::vector<TUniformResult> Uniforms;
};

struct TSamplerResult {
  uint64_t Id = 0;
  uint64_t Revision = 0;
  GLint Location = -1;
  TSamplerState State = lsUnknown;
};

struct TProgramResult {
  bool Linked = false;  // the link ran; LinkLog is its log
  std::string LinkLog;
  std::vector<TStageResult> Stages;
  std::vector<TSamplerResult> Samplers;
};

}  // namespace tsq
