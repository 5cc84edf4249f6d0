#include "render/render_limits.h"

#include <algorithm>
#include <atomic>

#include "foundation/logger.h"
#include "gl/gl_loader.h"
#include "render/background_renderer.h"

namespace tsq {
namespace {

std::atomic<int32_t> maxTextureSize{0};
std::atomic<int32_t> maxTextureUnits{0};
std::atomic<bool> learnt{false};

int32_t AskContext(GLenum name) {
  GLint value = 0;
  gl::glGetIntegerv(name, &value);
  if (value > 0) return value;
  Logger().LogText(TutlLogLevel::llWarning, "RenderLimits", "GL limit 0x%.4x not known: %s", name,
                   "the render context gave none");
  return 0;
}

// The limits of the context that the render thread has made; with none made (the render thread
// could not start) they stay unknown.
int32_t Known(const std::atomic<int32_t>& limit) {
  if (!learnt.load()) WaitForRenderContext();
  return limit.load();
}

}  // namespace

void LearnRenderLimits() {
  maxTextureSize.store(AskContext(GL_MAX_TEXTURE_SIZE));
  maxTextureUnits.store(AskContext(GL_MAX_TEXTURE_UNITS));
  learnt.store(true);
}

int32_t RenderMaxTextureSize() { return Known(maxTextureSize); }

int32_t RenderMaxTextureUnits() { return std::max(Known(maxTextureUnits), 1); }

}  // namespace tsq
