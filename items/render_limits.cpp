#include "items/render_limits.h"

#include <atomic>
#include <memory>

#include "gl/gl_loader.h"
#include "items/background_renderer.h"
#include "items/render_callback_msg.h"
#include "items/sync_msg_wait.h"

namespace tsq {
namespace {

std::atomic<int32_t> maxTextureSize{0};

}  // namespace

int32_t RenderMaxTextureSize() {
  if (const int32_t known = maxTextureSize.load()) return known;
  // Shared with the job: a wait that gives up must not leave the job writing into the caller.
  auto answer = std::make_shared<std::atomic<int32_t>>(0);
  auto message = std::make_shared<TSyncRenderCallbackMsg>([answer] {
    GLint value = 0;
    gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    answer->store(value);
  });
  BackgroundRenderer().PostMessage(message);
  try {
    if (WaitForSyncMsg(*message) != TWaitResult::wrSignaled) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  maxTextureSize.store(answer->load());
  return answer->load();
}

}  // namespace tsq
