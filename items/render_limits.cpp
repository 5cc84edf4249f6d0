#include "items/render_limits.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "gl/gl_loader.h"
#include "items/background_renderer.h"
#include "items/render_callback_msg.h"
#include "items/sync_msg_wait.h"

namespace tsq {
namespace {

std::atomic<int32_t> maxTextureSize{0};
std::atomic<int32_t> maxTextureUnits{0};

// Asks the render context for a GL limit once and keeps a positive answer.
int32_t RenderLimit(std::atomic<int32_t>& known, GLenum name) {
  if (const int32_t value = known.load()) return value;
  // Shared with the job: a wait that gives up must not leave the job writing into the caller.
  auto answer = std::make_shared<std::atomic<int32_t>>(0);
  auto message = std::make_shared<TSyncRenderCallbackMsg>([answer, name] {
    GLint value = 0;
    gl::glGetIntegerv(name, &value);
    answer->store(value);
  });
  BackgroundRenderer().PostMessage(message);
  try {
    if (WaitForSyncMsg(*message) != TWaitResult::wrSignaled) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  if (answer->load() > 0) known.store(answer->load());
  return std::max(answer->load(), 0);
}

}  // namespace

int32_t RenderMaxTextureSize() { return RenderLimit(maxTextureSize, GL_MAX_TEXTURE_SIZE); }

int32_t RenderMaxTextureUnits() { return std::max(RenderLimit(maxTextureUnits, GL_MAX_TEXTURE_UNITS), 1); }

}  // namespace tsq
