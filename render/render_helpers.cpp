/*
 * Sets up and takes down the fixed-function GL state around an item's drawing, and passes a job's
 * continuations to the GUI thread. The matrix and texture steps change the current context, so
 * each push needs its pop there. Both continuation calls flush before handing over.
 */
#include "render/render_helpers.h"

#include "gl/gl_loader.h"
#include "render/background_renderer.h"

namespace tsq {

void BeginUnitOrtho() {
  gl::glMatrixMode(GL_PROJECTION);
  gl::glPushMatrix();
  gl::glLoadIdentity();
  gl::glOrtho(0, 1, 0, 1, -1, 1);
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glPushMatrix();
  gl::glLoadIdentity();
}

void EndUnitOrtho() {
  gl::glMatrixMode(GL_PROJECTION);
  gl::glPopMatrix();
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glPopMatrix();
}

void BindItemTexture(const TItemTextureSettings& settings) {
  gl::glEnable(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, settings.textureId);
  // These four belong to the texture object, not to the binding, so they outlast
  // UnbindItemTexture.
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(settings.minFilter));
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(settings.magFilter));
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(settings.wrapS));
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(settings.wrapT));
}

void UnbindItemTexture() {
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glDisable(GL_TEXTURE_2D);
}

void ClearColorBuffer() {
  gl::glClearColor(0, 0, 0, 0);
  gl::glClear(GL_COLOR_BUFFER_BIT);
}

void RenderScreenQuad() { BackgroundRenderer().DrawQuad(); }

// While the GUI thread runs the continuation, the job does no GL work: the gate is open, so
// that the GUI thread may draw what the job has finished so far.
void SynchronizeFromRenderThread(TGuiJob job) {
  TRenderGate& gate = BackgroundRenderer().Gate();
  const bool wasInJob = gate.LeaveJob();
  // LeaveJob returns before its own flush when the gate was not entered.
  if (!wasInJob) gl::glFlush();
  // A destructor takes the gate again, so the job holds it for its further GL work even if
  // Synchronize throws.
  struct TReenterAtEnd {
    TRenderGate& gate;
    bool reenter;
    ~TReenterAtEnd() {
      if (reenter) gate.EnterJob();
    }
  } reenterAtEnd{gate, wasInJob};
  GuiDispatcher().Synchronize(std::move(job));
}

void QueueFromRenderThread(TGuiJob job) {
  gl::glFlush();
  GuiDispatcher().Queue(std::move(job));
}

}  // namespace tsq
