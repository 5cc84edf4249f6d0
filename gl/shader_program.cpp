#include "gl/shader_program.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "gl/gl_loader.h"

namespace tsq {

namespace {

const char* const kUniformMissing = "can't find the variable '%s' in the program";

}  // namespace

TglcShaderProgram::TglcShaderProgram(TglcShaderLogEvent aLogEvent) : onLog_(std::move(aLogEvent)) {}

TglcShaderProgram::~TglcShaderProgram() {
  if (id_ != 0) gl::glDeleteProgram(id_);
  objects_.clear();  // each object deletes its GL shader
}

TglcShaderObject* TglcShaderProgram::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EOutOfRange(aIndex, 0, Count() - 1);
  return objects_[static_cast<size_t>(aIndex)].get();
}

TglcShaderObject* TglcShaderProgram::Add(std::unique_ptr<TglcShaderObject> aShaderObj) {
  TglcShaderObject* object = aShaderObj.get();
  objects_.push_back(std::move(aShaderObj));
  if (id_ != 0) object->AttachTo(this);
  return object;
}

std::unique_ptr<TglcShaderObject> TglcShaderProgram::Delete(int32_t aIndex, bool aFreeObject) {
  TglcShaderObject* object = Items(aIndex);
  if (id_ != 0) {
    gl::glDetachShader(id_, object->ID());
    object->attachedTo_ = nullptr;
  }
  std::unique_ptr<TglcShaderObject> removed = std::move(objects_[static_cast<size_t>(aIndex)]);
  objects_.erase(objects_.begin() + aIndex);
  if (aFreeObject) removed.reset();
  return removed;
}

void TglcShaderProgram::Clear() {
  while (!objects_.empty()) Delete(0, true);
}

void TglcShaderProgram::Compile() {
  if (id_ == 0) id_ = gl::glCreateProgram();
  for (const auto& object : objects_) {
    object->AttachTo(this);
    object->Compile();
  }
  gl::glLinkProgram(id_);

  ForEachLogLine(ReadInfoLog(id_, gl::glGetProgramiv, gl::glGetProgramInfoLog),
                 [this](const std::string& line) { Log(line); });
}

void TglcShaderProgram::Enable() { gl::glUseProgram(id_); }

void TglcShaderProgram::Disable() { gl::glUseProgram(0); }

void TglcShaderProgram::Log(const std::string& aMsg) const {
  if (onLog_) onLog_(this, aMsg);
}

bool TglcShaderProgram::GetUniformLocation(const std::string& aName, GLint& aPos) {
  aPos = gl::glGetUniformLocation(id_, aName.c_str());
  if (aPos != -1) return true;
  Log(Format(kUniformMissing, aName));
  return false;
}

bool TglcShaderProgram::Uniform1f(const std::string& aName, GLfloat aP1) {
  GLint pos = -1;
  if (!GetUniformLocation(aName, pos)) return false;
  gl::glUniform1f(pos, aP1);
  return true;
}

bool TglcShaderProgram::Uniform2f(const std::string& aName, GLfloat aP1, GLfloat aP2) {
  GLint pos = -1;
  if (!GetUniformLocation(aName, pos)) return false;
  gl::glUniform2f(pos, aP1, aP2);
  return true;
}

bool TglcShaderProgram::Uniform3f(const std::string& aName, GLfloat aP1, GLfloat aP2, GLfloat aP3) {
  GLint pos = -1;
  if (!GetUniformLocation(aName, pos)) return false;
  gl::glUniform3f(pos, aP1, aP2, aP3);
  return true;
}

bool TglcShaderProgram::Uniform4f(const std::string& aName, GLfloat aP1, GLfloat aP2, GLfloat aP3, GLfloat aP4) {
  GLint pos = -1;
  if (!GetUniformLocation(aName, pos)) return false;
  gl::glUniform4f(pos, aP1, aP2, aP3, aP4);
  return true;
}

bool TglcShaderProgram::Uniform1i(const std::string& aName, GLint aP1) {
  GLint pos = -1;
  if (!GetUniformLocation(aName, pos)) return false;
  gl::glUniform1i(pos, aP1);
  return true;
}

// The object's half of attaching lives with the program, whose id it needs: the object only
// records which program holds it.
void TglcShaderObject::AttachTo(TglcShaderProgram* aProgram) {
  if (aProgram == attachedTo_) return;
  CreateShaderObj();
  gl::glAttachShader(aProgram->ID(), id_);
  attachedTo_ = aProgram;
}

}  // namespace tsq
