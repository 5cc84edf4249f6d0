/*
 * Builds a GL program from a list of shader objects in one of two ways and sets its uniforms by
 * name. Without a cache, CompileOwn links into an id that this object owns and deletes. With one,
 * CompileShared asks the cache for a program under a key made from the stages, and LinkStages runs
 * only when the cache calls it back. Both ways fill the same id, link state and log, from which
 * Compile reports a failure. Enable has to come before the uniform setters, since they act on the
 * program in use.
 */
#include "gl/shader_program.h"

#include <atomic>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "gl/gl_loader.h"

namespace tsq {

namespace {

const char* const kUniformMissing = "can't find the variable '%s' in the program";
const char* const kLinkFailed = "error while linking: the program is not linked";

// Numbers start at 1, as fetch_add returns the value before the addition; the atomic counter keeps
// them distinct across threads.
uint64_t NextUser() {
  static std::atomic<uint64_t> users{0};
  return users.fetch_add(1) + 1;
}

bool LinkStatus(GLuint id) {
  // Starts as GL_FALSE, so a query that writes nothing counts as not linked.
  GLint status = GL_FALSE;
  gl::glGetProgramiv(id, GL_LINK_STATUS, &status);
  return status == GL_TRUE;
}

}  // namespace

TglcShaderProgram::TglcShaderProgram(TglcShaderLogEvent logEvent) : onLog_(std::move(logEvent)), user_(NextUser()) {}

TglcShaderProgram::~TglcShaderProgram() {
  // A shared program goes with its last user.
  if (id_ != 0 && !shared_) gl::glDeleteProgram(id_);
  objects_.clear();  // each object deletes its GL shader
}

TglcShaderObject* TglcShaderProgram::Items(int32_t index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return objects_[static_cast<size_t>(index)].get();
}

TglcShaderObject* TglcShaderProgram::Add(std::unique_ptr<TglcShaderObject> shaderObj) {
  TglcShaderObject* object = shaderObj.get();
  objects_.push_back(std::move(shaderObj));
  // A shared program is never changed: it is linked from its own user's objects once.
  if (id_ != 0 && !cache_) object->AttachTo(this);
  return object;
}

std::unique_ptr<TglcShaderObject> TglcShaderProgram::Delete(int32_t index, bool freeObject) {
  TglcShaderObject* object = Items(index);
  // Only a stage recorded as attached here is detached, since GL reports an error for detaching a
  // shader the program does not hold.
  if (id_ != 0 && object->attachedTo_ == this) {
    gl::glDetachShader(id_, object->ID());
    object->attachedTo_ = nullptr;
  }
  std::unique_ptr<TglcShaderObject> removed = std::move(objects_[static_cast<size_t>(index)]);
  objects_.erase(objects_.begin() + index);
  if (freeObject) removed.reset();
  return removed;
}

// Goes through Delete instead of emptying the list, so that attached stages are detached first;
// each removal at 0 brings the next object to the front.
void TglcShaderProgram::Clear() {
  while (!objects_.empty()) Delete(0, true);
}

void TglcShaderProgram::Compile() {
  if (cache_) CompileShared();
  else CompileOwn();
  if (!linked_) ReportLinkFailure();
}

void TglcShaderProgram::CompileOwn() {
  // The id is kept between calls: a second Compile links into the same program again, and AttachTo
  // skips the stages it already holds.
  if (id_ == 0) id_ = gl::glCreateProgram();
  std::string stagesLog;
  for (const auto& object : objects_) {
    object->AttachTo(this);
    object->Compile();
    // Compile has already sent these lines to the object's own callback; they are read again so
    // that LinkLog holds the stages and the link together.
    stagesLog += ReadInfoLog(object->ID(), gl::glGetShaderiv, gl::glGetShaderInfoLog);
  }
  gl::glLinkProgram(id_);
  const std::string log = ReadInfoLog(id_, gl::glGetProgramiv, gl::glGetProgramInfoLog);
  ForEachLogLine(log, [this](const std::string& line) { Log(line); });
  linked_ = LinkStatus(id_);
  linkLog_ = stagesLog + log;
}

void TglcShaderProgram::CompileShared() {
  bool linkedHere = false;
  TglcLinkedProgramPtr program = cache_->Acquire(StagesKey(), [this, &linkedHere] {
    // Set only if the cache runs this callback, which tells a fresh link from a program taken
    // over.
    linkedHere = true;
    return LinkStages();
  });
  // Taken before the former program goes: the last user of equal stages keeps it alive.
  shared_ = std::move(program);
  id_ = shared_->ID();
  linked_ = shared_->Linked();
  linkLog_ = shared_->Log();
  // The stages' lines went to the log as they were compiled; a program taken as it is repeats
  // them only when it failed, for the failure to be heard with its reasons.
  if (!linkedHere && !linked_) ForEachLogLine(linkLog_, [this](const std::string& line) { Log(line); });
  // Swapping with a temporary gives the text's memory back, whereas clear() would usually keep it.
  for (const auto& object : objects_) std::string().swap(object->code_);
}

// Type and length before each text keep the borders between stages unambiguous: a vertex shader
// (35633) with the code "ab" adds "35633:2:ab". The order of the objects counts too, so the same
// stages in another order give another key.
std::string TglcShaderProgram::StagesKey() const {
  std::string key;
  for (const auto& object : objects_) {
    key += std::to_string(object->ShaderType());
    key += ':';
    key += std::to_string(object->Code().size());
    key += ':';
    key += object->Code();
  }
  return key;
}

std::unique_ptr<TglcLinkedProgram> TglcShaderProgram::LinkStages() {
  const GLuint id = gl::glCreateProgram();
  std::string stagesLog;
  for (const auto& object : objects_) {
    object->Compile();
    // Attached directly and not through AttachTo, which would use id_; that is set to the new
    // program only after the cache has returned it.
    gl::glAttachShader(id, object->ID());
    stagesLog += ReadInfoLog(object->ID(), gl::glGetShaderiv, gl::glGetShaderInfoLog);
  }
  gl::glLinkProgram(id);
  const std::string log = ReadInfoLog(id, gl::glGetProgramiv, gl::glGetProgramInfoLog);
  ForEachLogLine(log, [this](const std::string& line) { Log(line); });
  auto linked = std::make_unique<TglcLinkedProgram>(id, LinkStatus(id), stagesLog + log);
  // A linked program keeps its executable without its shaders, so they can go once the status and
  // logs have been read.
  ReleaseStages(id);
  return linked;
}

void TglcShaderProgram::ReleaseStages(GLuint program) {
  for (const auto& object : objects_) {
    if (object->id_ == 0) continue;
    // Detached first, because GL only marks a shader for deletion while it is attached to a
    // program.
    gl::glDetachShader(program, object->id_);
    gl::glDeleteShader(object->id_);
    // Zero keeps the destructor from deleting the shader again and lets CreateShaderObj make a new
    // one.
    object->id_ = 0;
    object->attachedTo_ = nullptr;
  }
}

void TglcShaderProgram::ReportLinkFailure() { Log(kLinkFailed); }

void TglcShaderProgram::Enable() {
  gl::glUseProgram(id_);
  // If users 1 and 2 share a program and 2 enabled it last, Enable by 1 finds 2 here, records 1
  // and calls the handler; a further Enable by 1 returns at once. The program is bound before
  // this, so the handler can set uniforms.
  if (!shared_ || shared_->UniformsOf() == user_) return;
  shared_->SetUniformsOf(user_);
  if (onUniformsLost_) onUniformsLost_();
}

void TglcShaderProgram::Disable() { gl::glUseProgram(0); }

void TglcShaderProgram::Log(const std::string& msg) const {
  if (onLog_) onLog_(this, msg);
}

bool TglcShaderProgram::GetUniformLocation(const std::string& name, GLint& pos) {
  pos = gl::glGetUniformLocation(id_, name.c_str());
  // GL also answers -1 for a uniform that is declared but was dropped by the linker as unused.
  if (pos != -1) return true;
  Log(Format(kUniformMissing, name));
  return false;
}

// Like the other setters, looks the location up by name on each call and sets nothing when there
// is none.
bool TglcShaderProgram::Uniform1f(const std::string& name, GLfloat p1) {
  GLint pos = -1;
  if (!GetUniformLocation(name, pos)) return false;
  gl::glUniform1f(pos, p1);
  return true;
}

bool TglcShaderProgram::Uniform2f(const std::string& name, GLfloat p1, GLfloat p2) {
  GLint pos = -1;
  if (!GetUniformLocation(name, pos)) return false;
  gl::glUniform2f(pos, p1, p2);
  return true;
}

bool TglcShaderProgram::Uniform3f(const std::string& name, GLfloat p1, GLfloat p2, GLfloat p3) {
  GLint pos = -1;
  if (!GetUniformLocation(name, pos)) return false;
  gl::glUniform3f(pos, p1, p2, p3);
  return true;
}

bool TglcShaderProgram::Uniform4f(const std::string& name, GLfloat p1, GLfloat p2, GLfloat p3, GLfloat p4) {
  GLint pos = -1;
  if (!GetUniformLocation(name, pos)) return false;
  gl::glUniform4f(pos, p1, p2, p3, p4);
  return true;
}

bool TglcShaderProgram::Uniform1i(const std::string& name, GLint p1) {
  GLint pos = -1;
  if (!GetUniformLocation(name, pos)) return false;
  gl::glUniform1i(pos, p1);
  return true;
}

// The object's half of attaching lives with the program, whose id it needs: the object only
// records which program holds it.
void TglcShaderObject::AttachTo(TglcShaderProgram* program) {
  if (program == attachedTo_) return;
  // Attaching needs a shader id but no compiled code, which lets CompileOwn attach a stage before
  // compiling it.
  CreateShaderObj();
  gl::glAttachShader(program->ID(), id_);
  attachedTo_ = program;
}

}  // namespace tsq
