#pragma once
// One GL program as an owning list of shader objects: it attaches and compiles them, links,
// binds, looks up uniforms and sets scalar and vector uniforms. Compile and link results are
// never checked here; the driver's log lines go to OnLog. The GL program is made on first need,
// so constructing a program needs no current context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/shader_object.h"

namespace tsq {

class TglcShaderProgram : public TglcShaderLogSender {
public:
  explicit TglcShaderProgram(TglcShaderLogEvent aLogEvent = {});
  ~TglcShaderProgram() override;
  TglcShaderProgram(const TglcShaderProgram&) = delete;
  TglcShaderProgram& operator=(const TglcShaderProgram&) = delete;

  int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
  // EOutOfRange for an index outside 0 to Count - 1.
  TglcShaderObject* Items(int32_t aIndex) const;

  // Takes the object; attaches it at once when the GL program exists. Returns it.
  TglcShaderObject* Add(std::unique_ptr<TglcShaderObject> aShaderObj);
  // Detaches the object (when the GL program exists) and removes it. It is freed when
  // aFreeObject, otherwise handed back.
  std::unique_ptr<TglcShaderObject> Delete(int32_t aIndex, bool aFreeObject = true);
  void Clear();

  // Creates the GL program if needed, attaches and compiles every object in order, links.
  void Compile();
  void Enable();
  void Disable();

  // False, with a log line naming the variable, when the program has no such uniform.
  bool GetUniformLocation(const std::string& aName, GLint& aPos);
  // Set a uniform of the program in use (Enable first); false when it has no such uniform.
  bool Uniform1f(const std::string& aName, GLfloat aP1);
  bool Uniform2f(const std::string& aName, GLfloat aP1, GLfloat aP2);
  bool Uniform3f(const std::string& aName, GLfloat aP1, GLfloat aP2, GLfloat aP3);
  bool Uniform4f(const std::string& aName, GLfloat aP1, GLfloat aP2, GLfloat aP3, GLfloat aP4);
  bool Uniform1i(const std::string& aName, GLint aP1);

  GLuint ID() const { return id_; }
  const TglcShaderLogEvent& OnLog() const { return onLog_; }
  void SetOnLog(TglcShaderLogEvent aLogEvent) { onLog_ = std::move(aLogEvent); }

private:
  void Log(const std::string& aMsg) const;

  GLuint id_ = 0;
  TglcShaderLogEvent onLog_;
  std::vector<std::unique_ptr<TglcShaderObject>> objects_;
};

}  // namespace tsq
