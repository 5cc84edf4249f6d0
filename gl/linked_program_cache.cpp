#include "gl/linked_program_cache.h"

#include "gl/gl_loader.h"

namespace tsq {

TglcLinkedProgram::~TglcLinkedProgram() {
  if (id_ != 0) gl::glDeleteProgram(id_);
}

TglcLinkedProgramPtr TglcLinkedProgramCache::Acquire(const std::string& key, const TLink& link) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (auto found = programs_.find(key); found != programs_.end())
      if (TglcLinkedProgramPtr program = found->second.lock()) return program;
  }
  // Linked outside the lock: it takes the driver a while, and only the thread of the context
  // links, so no second link of the same stages can come meanwhile.
  std::unique_ptr<TglcLinkedProgram> linked = link();
  std::lock_guard<std::mutex> guard(lock_);
  // The last user's release removes the entry before the program is deleted.
  TglcLinkedProgramPtr program(linked.release(), [this, key = key](TglcLinkedProgram* released) {
    Forget(key);
    delete released;
  });
  programs_[key] = program;
  return program;
}

void TglcLinkedProgramCache::Forget(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  // A new program of the same stages may have taken the entry already.
  if (auto found = programs_.find(key); found != programs_.end() && found->second.expired()) programs_.erase(found);
}

int32_t TglcLinkedProgramCache::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t count = 0;
  for (const auto& [key, program] : programs_)
    if (!program.expired()) ++count;
  return count;
}

}  // namespace tsq
