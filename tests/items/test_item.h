#pragma once
// The pass item of the item tests: without sources it draws four coloured quadrants (the bottom
// left one with the red of its value), with a source it copies the source through fixed-function
// texturing. Its content jobs can be held, and it tells what its sources handed over.
#include <atomic>
#include <functional>
#include <memory>

#include "foundation/event.h"
#include "gl/gl_loader.h"
#include "render/render_helpers.h"
#include "tests/support/items/pass_item.h"

namespace tsq {

class TTestItem : public TPassItem {
public:
  static constexpr const char* kClassName = "TTestItem";
  const char* ClassName() const override { return kClassName; }

  explicit TTestItem(int32_t slots = 0) : TPassItem(slots) {}

  std::string GetDescription() const override { return "Test; " + TBufferedItem::GetDescription(); }

  // Holds every content job on the render thread until the latch is set; entered, when given,
  // is set as a job begins to wait.
  void HoldRendering(std::shared_ptr<TEvent> latch, std::shared_ptr<TEvent> entered = nullptr) {
    latch_ = std::move(latch);
    entered_ = std::move(entered);
  }
  // Expires when the item is freed.
  std::weak_ptr<const int> Life() const { return life_; }
  // Called as FinishGL begins, on its thread.
  void SetOnFinishGL(std::function<void()> handler) { onFinishGL_ = std::move(handler); }

  void FinishGL() override {
    if (onFinishGL_) onFinishGL_();
    TBufferedItem::FinishGL();
  }

  // Waits until the driver has done all the work queued so far, and let go of what it read.
  void FinishDriverWork() {
    RunSyncJob("FinishDriverWork", [] { gl::glFinish(); });
  }

  int SourcesChangedCalls() const { return sourcesChangedCalls_; }
  TItemProperties LastSourceProperties() const { return lastSourceProperties_; }

protected:
  void SourcesChanged(TItemProperties properties) override {
    ++sourcesChangedCalls_;
    lastSourceProperties_ = properties;
    TPassItem::SourcesChanged(properties);
  }

  void DoRender() override {
    if (entered_) entered_->SetEvent();
    if (latch_) latch_->WaitFor(INFINITE);
    ClearColorBuffer();
    if (SlotCount() > 0) {
      CopySource();
      return;
    }
    DrawQuadrants();
  }

private:
  // Render thread: the source as it is now; nothing when the slot is empty.
  void CopySource() {
    TItem2D* source = RenderSource();
    if (!source || source->GetTextureID() == 0) return;
    BeginUnitOrtho();
    BindItemTexture(source);
    gl::glColor4f(1, 1, 1, 1);
    RenderScreenQuad();
    UnbindItemTexture();
    EndUnitOrtho();
  }

  void DrawQuadrants() {
    const int32_t w = GetWidth(), h = GetHeight();
    const int32_t halfW = (w + 1) / 2, halfH = (h + 1) / 2;
    struct TQuadrant {
      int x, y, w, h;
      float r, g, b;
    } const quadrants[] = {
        {0, 0, halfW, halfH, RenderedValue(), 0, 0},
        {halfW, 0, w - halfW, halfH, 0, 1, 0},
        {0, halfH, halfW, h - halfH, 0, 0, 1},
        {halfW, halfH, w - halfW, h - halfH, 1, 1, 1},
    };
    gl::glEnable(GL_SCISSOR_TEST);
    for (const auto& q : quadrants) {
      gl::glScissor(q.x, q.y, q.w, q.h);
      gl::glClearColor(q.r, q.g, q.b, 1);
      gl::glClear(GL_COLOR_BUFFER_BIT);
    }
    gl::glDisable(GL_SCISSOR_TEST);
  }

  std::shared_ptr<TEvent> latch_, entered_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  std::function<void()> onFinishGL_;
  int sourcesChangedCalls_ = 0;
  TItemProperties lastSourceProperties_;
};

}  // namespace tsq
