#include "items/custom_shader_program_gl.h"

#include <algorithm>
#include <optional>
#include <set>

#include "gl/gl_loader.h"
#include "items/custom_shader_uniform_gl.h"

namespace tsq {
namespace {

// GL keeps one flag per kind of error; a few reads clear them all.
constexpr int kMaxPendingErrors = 8;

void DropPendingGLErrors() {
  for (int i = 0; i < kMaxPendingErrors && gl::glGetError() != GL_NO_ERROR; ++i) {
  }
}

// True when the calls since the last drop raised an error; clears what is left.
bool TakeGLErrors() {
  const bool failed = gl::glGetError() != GL_NO_ERROR;
  if (failed) DropPendingGLErrors();
  return failed;
}

GLint GetInteger(GLenum name) {
  GLint value = 0;
  gl::glGetIntegerv(name, &value);
  return value;
}

class TUnuseAtEnd {
public:
  ~TUnuseAtEnd() { gl::glUseProgram(0); }
};

TStageResult& ResultOf(TProgramResult& result, const TStageSnapshot& stage) {
  for (auto& entry : result.Stages)
    if (entry.Id == stage.Id) return entry;
  TStageResult& entry = result.Stages.emplace_back();
  entry.Id = stage.Id;
  entry.Revision = stage.Revision;
  return entry;
}

}  // namespace

TCustomShaderProgramGL::~TCustomShaderProgramGL() {
  // Only reached without a render-thread release; the objects go with their context.
  for (auto& [id, object] : objects_) (void)object.release();
}

void TCustomShaderProgramGL::Init() {
  program_ = gl::glCreateProgram();
  unitCount_ = std::max<GLint>(GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1);
  fixedUnitCount_ = std::min({GetInteger(GL_MAX_TEXTURE_UNITS), GetInteger(GL_MAX_TEXTURE_COORDS), unitCount_});
  DropPendingGLErrors();
}

void TCustomShaderProgramGL::Finish() {
  objects_.clear();
  if (program_ != 0) gl::glDeleteProgram(program_);
  program_ = 0;
  linked_ = false;
}

void TCustomShaderProgramGL::Rebuild(const TProgramSnapshot& snapshot, TProgramResult& result) {
  Link(snapshot, result);
  SetUniforms(snapshot, result);
}

void TCustomShaderProgramGL::ApplyUniforms(const TProgramSnapshot& snapshot, TProgramResult& result) {
  SetUniforms(snapshot, result);
}

void TCustomShaderProgramGL::Use() const {
  if (linked_) gl::glUseProgram(program_);
}

void TCustomShaderProgramGL::Unuse() const { gl::glUseProgram(0); }

void TCustomShaderProgramGL::CompileStage(const TStageSnapshot& stage, TStageResult& result) {
  auto& current = objects_[stage.Id];
  const bool sameType = current && current->ShaderType() == stage.ShaderType;
  if (sameType && !stage.NeedsCompile && current->Code() == stage.Source) return;
  // A new object for every compile: Mesa keeps the info log of a failed compile through a later
  // successful one of the same shader object, which would show errors that are gone.
  current = std::make_unique<TglcShaderObject>(stage.ShaderType);
  TglcShaderObject& object = *current;
  result.Compiled = true;
  result.CompileLog.clear();
  object.SetCode(stage.Source);

  object.SetOnLog([&log = result.CompileLog](const TglcShaderLogSender*, const std::string& line) {
    if (!log.empty()) log += "\n";
    log += line;
  });
  struct TDropLogAtEnd {
    TglcShaderObject& object;
    ~TDropLogAtEnd() { object.SetOnLog({}); }
  } dropLog{object};
  object.Compile();
}

void TCustomShaderProgramGL::Link(const TProgramSnapshot& snapshot, TProgramResult& result) {
  gl::glUseProgram(0);
  linked_ = false;
  std::vector<GLuint> attached;
  struct TDetachAtEnd {
    GLuint program;
    std::vector<GLuint>& shaders;
    ~TDetachAtEnd() {
      for (GLuint shader : shaders) gl::glDetachShader(program, shader);
    }
  } detach{program_, attached};
  for (const auto& stage : snapshot.Stages) {
    CompileStage(stage, ResultOf(result, stage));
    const GLuint shader = objects_[stage.Id]->ID();
    if (std::find(attached.begin(), attached.end(), shader) != attached.end()) continue;
    gl::glAttachShader(program_, shader);
    attached.push_back(shader);
  }
  gl::glLinkProgram(program_);
  result.Linked = true;
  result.LinkLog = ReadInfoLog(program_, gl::glGetProgramiv, gl::glGetProgramInfoLog);
  GLint status = GL_FALSE;
  gl::glGetProgramiv(program_, GL_LINK_STATUS, &status);
  linked_ = status == GL_TRUE;
  DropPendingGLErrors();
  FreeObjectsOfGoneStages(snapshot);
}

void TCustomShaderProgramGL::FreeObjectsOfGoneStages(const TProgramSnapshot& snapshot) {
  std::set<uint64_t> present;
  for (const auto& stage : snapshot.Stages) present.insert(stage.Id);
  std::erase_if(objects_, [&](const auto& entry) { return !present.count(entry.first); });
}

void TCustomShaderProgramGL::SetUniforms(const TProgramSnapshot& snapshot, TProgramResult& result) {
  // GL refuses a program that did not link: every name is then unknown to it.
  std::optional<TUnuseAtEnd> unuse;
  if (linked_) {
    gl::glUseProgram(program_);
    unuse.emplace();
  }
  for (const auto& stage : snapshot.Stages) {
    TStageResult& stageResult = ResultOf(result, stage);
    stageResult.UniformsApplied = true;
    stageResult.Uniforms.clear();
    for (const auto& uniform : stage.Uniforms)
      stageResult.Uniforms.push_back(linked_ ? ApplyUniform(uniform)
                                             : TUniformResult{uniform.Id, uniform.Revision, -1, usNotFound});
  }
  result.Samplers.clear();
  for (size_t unit = 0; unit < snapshot.Samplers.size(); ++unit)
    result.Samplers.push_back(ApplySampler(snapshot.Samplers[unit], static_cast<int32_t>(unit)));
}

// Every apply looks the location up again: a link may have moved it.
TUniformResult TCustomShaderProgramGL::ApplyUniform(const TUniformSnapshot& uniform) const {
  TUniformResult result{uniform.Id, uniform.Revision};
  result.Location = gl::glGetUniformLocation(program_, uniform.Name.c_str());
  result.State = result.Location < 0 ? usNotFound : usFound;
  if (result.Location == -1) return result;
  DropPendingGLErrors();
  const TUniformCall call = CallUniformGL(result.Location, uniform.Value);
  if (call == TUniformCall::ucInvalid) result.State = usInvalidValue;
  if (TakeGLErrors()) result.State = usInvalidValue;
  return result;
}

TSamplerResult TCustomShaderProgramGL::ApplySampler(const TSamplerSnapshot& sampler, int32_t unit) const {
  TSamplerResult result{sampler.Id, sampler.Revision};
  if (!linked_) {
    result.State = unit < unitCount_ ? lsNotFound : lsNoUnit;
    return result;
  }
  result.Location = gl::glGetUniformLocation(program_, sampler.UniformName.c_str());
  result.State = result.Location < 0 ? lsNotFound : lsFound;
  if (unit >= unitCount_) {
    result.State = lsNoUnit;
    return result;
  }
  if (result.Location == -1) return result;
  DropPendingGLErrors();
  gl::glUniform1i(result.Location, unit);
  // A name that is no sampler refuses the unit; the error must not reach later checked calls.
  DropPendingGLErrors();
  return result;
}

}  // namespace tsq
