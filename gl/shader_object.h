#pragma once
// One GL shader object: a stage type, its GLSL text, lazy creation, compilation and the compile
// log. Whether a shader is good is never decided here: every line of the driver's log goes to
// the owner's log callback, and the owner judges. All calls need a current context, except
// construction, which makes no GL call.
#include <functional>
#include <string>

#include "foundation/exception.h"
#include "gl/gl_function_pointer.h"

namespace tsq {

class TglcShaderProgram;

TSQ_DECLARE_EXCEPTION(EglcShader, Exception);

// What sends shader log lines: a shader object or a program.
class TglcShaderLogSender {
public:
  virtual ~TglcShaderLogSender() = default;
};

// Receives one log line; sender is the shader object or program that produced it.
using TglcShaderLogEvent = std::function<void(const TglcShaderLogSender* sender, const std::string& msg)>;

// A stage: GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER, GL_TESS_*_SHADER.
using TglcShaderType = GLenum;

class TglcShaderObject : public TglcShaderLogSender {
public:
  TglcShaderObject(TglcShaderType shaderType, TglcShaderLogEvent logEvent = {});
  ~TglcShaderObject() override;
  TglcShaderObject(const TglcShaderObject&) = delete;
  TglcShaderObject& operator=(const TglcShaderObject&) = delete;

  // Hands the code to GL and compiles it; the log lines go to OnLog. Raises EglcShader only when
  // GL cannot create the shader.
  void Compile();
  // Attaches the shader to program, whose GL program must exist; nothing when already attached.
  void AttachTo(TglcShaderProgram* program);

  GLuint ID() const { return id_; }
  TglcShaderType ShaderType() const { return shaderType_; }
  const std::string& Code() const { return code_; }
  void SetCode(std::string code) { code_ = std::move(code); }
  const TglcShaderLogEvent& OnLog() const { return onLog_; }
  void SetOnLog(TglcShaderLogEvent logEvent) { onLog_ = std::move(logEvent); }
  TglcShaderProgram* AttachedTo() const { return attachedTo_; }

private:
  friend class TglcShaderProgram;

  void CreateShaderObj();
  void Log(const std::string& msg) const;

  GLuint id_ = 0;
  TglcShaderType shaderType_;
  std::string code_;
  TglcShaderLogEvent onLog_;
  TglcShaderProgram* attachedTo_ = nullptr;
};

// Calls line for every line of an info log (CR, LF or CR LF end a line); a break at the very end
// starts no further line, so an empty log makes no call.
void ForEachLogLine(const std::string& text, const std::function<void(const std::string&)>& line);

// The info log of a shader object (glGetShaderiv, glGetShaderInfoLog) or a program
// (glGetProgramiv, glGetProgramInfoLog); empty when there is none. GL counts the terminating zero
// in the reported length, so a length of 1 is an empty log.
template <class GetParameter, class GetInfoLog>
std::string ReadInfoLog(GLuint id, const GetParameter& getParameter, const GetInfoLog& getInfoLog) {
  GLint logLength = 0;
  getParameter(id, GL_INFO_LOG_LENGTH, &logLength);
  if (logLength <= 1) return {};
  std::string log(static_cast<size_t>(logLength), '\0');
  GLsizei written = 0;
  getInfoLog(id, logLength, &written, log.data());
  log.resize(static_cast<size_t>(written));
  return log;
}

}  // namespace tsq
