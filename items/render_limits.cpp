#include "items/render_limits.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "foundation/logger.h"
#include "gl/gl_loader.h"
#include "items/background_renderer.h"
#include "items/render_callback_msg.h"
#include "items/sync_msg_wait.h"

namespace tsq {
namespace {

std::atomic<int32_t> maxTextureSize{0};
std::atomic<int32_t> maxTextureUnits{0};

// The limit is unknown for now; the caller goes on without it, and a later call asks again.
int32_t UnknownLimit(GLenum name, const std::string& reason) {
  Logger().LogText(TutlLogLevel::llWarning, "RenderLimits", "GL limit 0x%.4x not known: %s", name, reason);
  return 0;
}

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
    if (WaitForSyncMsg(*message) != TWaitResult::wrSignaled)
      return UnknownLimit(name, "the render thread did not answer");
  } catch (const std::exception& e) {
    return UnknownLimit(name, e.what());
  }
  const int32_t value = answer->load();
  if (value <= 0) return UnknownLimit(name, "the render context gave none");
  known.store(value);
  return value;
}

}  // namespace

int32_t RenderMaxTextureSize() { return RenderLimit(maxTextureSize, GL_MAX_TEXTURE_SIZE); }

int32_t RenderMaxTextureUnits() { return std::max(RenderLimit(maxTextureUnits, GL_MAX_TEXTURE_UNITS), 1); }

}  // namespace tsq
