// A render job's round trip: one pass (a source texture drawn into a framebuffer of the same
// size) and the read-back of its pixels, sent to the render thread as a synchronous job and
// waited for, against the same pass run directly in the calling thread's own context.
//
// The item benchmarks (a chain of buffered items, a single value change, a texture item loading
// a file, project save and load, start-up) come as the items and project files land: each is a
// file of its own here registering its cases the same way.
#include <memory>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "render/background_renderer.h"
#include "render/render_callback_msg.h"
#include "render/render_helpers.h"
#include "render/sync_msg_wait.h"

namespace tsq::bench {
namespace {

// A texture to draw from, made in the main context; textures are shared with the render thread's.
struct TPassSource {
  GLuint texture = 0;
  int size = 0;
  std::vector<uint8_t> readBack;
};

std::shared_ptr<TPassSource> MakeSource(int size) {
  auto source = std::make_shared<TPassSource>();
  source->size = size;
  source->readBack.resize(static_cast<size_t>(size) * size * 4);
  std::vector<uint8_t> pixels(source->readBack.size(), 0x80);
  gl::glGenTextures(1, &source->texture);
  gl::glBindTexture(GL_TEXTURE_2D, source->texture);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glFinish();  // the render thread's context sees the texture whole
  return source;
}

// Framebuffers are not shared between contexts, so the pass makes its own target each time, in
// whichever context runs it.
void RunPass(TPassSource& source) {
  GLuint target = 0, framebuffer = 0;
  gl::glGenTextures(1, &target);
  gl::glBindTexture(GL_TEXTURE_2D, target);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.size, source.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::glGenFramebuffers(1, &framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  gl::glViewport(0, 0, source.size, source.size);
  ClearColorBuffer();
  BeginUnitOrtho();
  gl::glEnable(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, source.texture);
  gl::glBegin(GL_QUADS);
  gl::glTexCoord2f(0, 0), gl::glVertex2f(0, 0);
  gl::glTexCoord2f(0, 1), gl::glVertex2f(0, 1);
  gl::glTexCoord2f(1, 1), gl::glVertex2f(1, 1);
  gl::glTexCoord2f(1, 0), gl::glVertex2f(1, 0);
  gl::glEnd();
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glDisable(GL_TEXTURE_2D);
  EndUnitOrtho();
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, source.size, source.size, GL_RGBA, GL_UNSIGNED_BYTE, source.readBack.data());
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glDeleteFramebuffers(1, &framebuffer);
  gl::glDeleteTextures(1, &target);
}

void ThroughRenderThread(const std::shared_ptr<TPassSource>& source) {
  auto message = std::make_shared<TSyncRenderCallbackMsg>([source] { RunPass(*source); });
  BackgroundRenderer().PostMessage(message);
  if (WaitForSyncMsg(*message) != TWaitResult::wrSignaled) throw Exception("render job timed out");
}

const TBenchRegistrar registrar("render job", [](std::vector<TBenchCase>& cases) {
  TglcContext& context = TBenchGL::Context();
  SetBackgroundRendererShareContext(&context);
  // The first job waits for the render thread's context hand-over; it is not what is measured.
  ThroughRenderThread(MakeSource(4));
  context.Activate();
  cases.push_back({"render job round trip", "4²",
                   [source = MakeSource(4)] { ThroughRenderThread(source); },
                   [source = MakeSource(4)] { RunPass(*source); }, "same pass in own context", 0});
  for (int size : BenchSizes()) {
    auto source = MakeSource(size);
    cases.push_back({"render job: pass + read-back", SizeName(size), [source] { ThroughRenderThread(source); },
                     [source] { RunPass(*source); }, "same pass in own context", 2.0});
  }
});

}  // namespace
}  // namespace tsq::bench
