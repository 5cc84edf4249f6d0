#pragma once
// One GL program as an owning list of shader objects: it attaches and compiles them, links,
// binds, looks up uniforms and sets scalar and vector uniforms. Compiling never raises: the
// driver's log lines go to OnLog, and Linked tells whether the program can draw. The GL program
// is made on first need, so constructing a program needs no current context.
//
// With a cache of linked programs, programs of the same stages share one GL program: the first
// one compiles and links, the others take its program as it is (and its failure with its log).
// Uniform values belong to the GL program, so Enable hands a shared program back to its user's
// values (OnUniformsLost) when another user set its own since.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/linked_program_cache.h"
#include "gl/shader_object.h"

namespace tsq {

class TglcShaderProgram : public TglcShaderLogSender {
public:
  explicit TglcShaderProgram(TglcShaderLogEvent logEvent = {});
  ~TglcShaderProgram() override;
  TglcShaderProgram(const TglcShaderProgram&) = delete;
  TglcShaderProgram& operator=(const TglcShaderProgram&) = delete;

  int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
  // EOutOfRange for an index outside 0 to Count - 1.
  TglcShaderObject* Items(int32_t index) const;

  // Takes the object; attaches it at once when the GL program exists. Returns it.
  TglcShaderObject* Add(std::unique_ptr<TglcShaderObject> shaderObj);
  // Detaches the object (when the GL program exists) and removes it. It is freed when
  // freeObject, otherwise handed back.
  std::unique_ptr<TglcShaderObject> Delete(int32_t index, bool freeObject = true);
  void Clear();

  // Creates the GL program if needed, attaches and compiles every object in order, links. With
  // a cache, takes the program of the same stages when a user holds one; the objects then give
  // their GL shaders and their code back (a linked program needs neither). A program that
  // does not link says so on OnLog with the driver's log, for every program that takes it.
  void Compile();
  // Whether the last Compile linked the program; its log (stages, then the link).
  bool Linked() const { return linked_; }
  const std::string& LinkLog() const { return linkLog_; }
  // Set before the first Compile; it must outlive the program.
  void SetProgramCache(TglcLinkedProgramCache* cache) { cache_ = cache; }
  // Called by Enable, with the program in use, when it is shared and another program that
  // shares it set the uniforms since this one did: the place to set them all again.
  void SetOnUniformsLost(std::function<void()> handler) { onUniformsLost_ = std::move(handler); }
  void Enable();
  void Disable();

  // False, with a log line naming the variable, when the program has no such uniform.
  bool GetUniformLocation(const std::string& name, GLint& pos);
  // Set a uniform of the program in use (Enable first); false when it has no such uniform.
  bool Uniform1f(const std::string& name, GLfloat p1);
  bool Uniform2f(const std::string& name, GLfloat p1, GLfloat p2);
  bool Uniform3f(const std::string& name, GLfloat p1, GLfloat p2, GLfloat p3);
  bool Uniform4f(const std::string& name, GLfloat p1, GLfloat p2, GLfloat p3, GLfloat p4);
  bool Uniform1i(const std::string& name, GLint p1);

  GLuint ID() const { return id_; }
  const TglcShaderLogEvent& OnLog() const { return onLog_; }
  void SetOnLog(TglcShaderLogEvent logEvent) { onLog_ = std::move(logEvent); }

private:
  void Log(const std::string& msg) const;
  void CompileOwn();
  void CompileShared();
  // The objects' types and code, whole: equal for equal stages only.
  std::string StagesKey() const;
  // Links the objects into a program of their own and reads what that said.
  std::unique_ptr<TglcLinkedProgram> LinkStages();
  // After a shared link: the objects let go of their GL shaders and their code.
  void ReleaseStages(GLuint program);
  void ReportLinkFailure();

  GLuint id_ = 0;
  TglcShaderLogEvent onLog_;
  bool linked_ = false;
  std::string linkLog_;
  TglcLinkedProgramCache* cache_ = nullptr;
  TglcLinkedProgramPtr shared_;
  // Tells this program from every other one that may share a GL program with it.
  uint64_t user_;
  std::function<void()> onUniformsLost_;
  std::vector<std::unique_ptr<TglcShaderObject>> objects_;
};

}  // namespace tsq
