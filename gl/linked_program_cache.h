#pragma once
// Linked programs shared by every program whose stages are the same: thousands of items of one
// kind generate the same code, and each of them compiling and linking it costs the driver its
// time and, on Mesa's software rasteriser, the machine code of the program in memory. A program
// lives while any user holds it and is deleted with the last, on that user's thread, whose
// context must be current there (the render thread for the items).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "gl/gl_function_pointer.h"

namespace tsq {

// One linked GL program and what compiling and linking it said.
class TglcLinkedProgram {
public:
  TglcLinkedProgram(GLuint id, bool linked, std::string log)
      : id_(id), linked_(linked), log_(std::move(log)) {}
  ~TglcLinkedProgram();
  TglcLinkedProgram(const TglcLinkedProgram&) = delete;
  TglcLinkedProgram& operator=(const TglcLinkedProgram&) = delete;

  GLuint ID() const { return id_; }
  bool Linked() const { return linked_; }
  // The stages' compile logs and the link log, as the driver gave them.
  const std::string& Log() const { return log_; }

  // Uniform values are state of the GL program, not of a user: the user whose values it holds
  // now (a number no two users share), 0 for none.
  uint64_t UniformsOf() const { return uniformsOf_; }
  void SetUniformsOf(uint64_t user) { uniformsOf_ = user; }

private:
  GLuint id_;
  bool linked_;
  std::string log_;
  uint64_t uniformsOf_ = 0;
};

using TglcLinkedProgramPtr = std::shared_ptr<TglcLinkedProgram>;

class TglcLinkedProgramCache {
public:
  using TLink = std::function<std::unique_ptr<TglcLinkedProgram>()>;

  TglcLinkedProgramCache() = default;
  TglcLinkedProgramCache(const TglcLinkedProgramCache&) = delete;
  TglcLinkedProgramCache& operator=(const TglcLinkedProgramCache&) = delete;
  // Every program must have gone by then: the cache does not own them.
  ~TglcLinkedProgramCache() = default;

  // The program of these stages (key names them whole): one that a user holds already, or
  // what link makes, kept from now on for the next user until the last one lets it go. A
  // program that failed to link is shared as well: each user hears of the failure.
  TglcLinkedProgramPtr Acquire(const std::string& key, const TLink& link);
  // The programs held by users now.
  int32_t Count() const;

private:
  void Forget(const std::string& key);

  mutable std::mutex lock_;
  std::unordered_map<std::string, std::weak_ptr<TglcLinkedProgram>> programs_;
};

}  // namespace tsq
