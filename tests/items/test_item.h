#pragma once
// A buffered item that stands in for the later item kinds: without sources it draws four
// coloured quadrants (the bottom left one with the red of its value), with a source it copies
// the source through fixed-function texturing. A value change runs a job of its own before the
// buffer jobs, the way a shader item's uniforms do.
#include <atomic>
#include <functional>
#include <memory>

#include "foundation/event.h"
#include "gl/gl_loader.h"
#include "items/buffered_item.h"
#include "items/render_helpers.h"

namespace tsq {

class TTestItem : public TBufferedItem {
public:
  static constexpr const char* kClassName = "TTestItem";
  const char* ClassName() const override { return kClassName; }

  explicit TTestItem(int32_t slots = 0) : slots_(slots) {}
  using TBufferedItem::WithUpdate;

  int32_t GetSourceCount() const override { return slots_; }
  std::string GetDescription() const override { return "Test; " + TBufferedItem::GetDescription(); }

  float Value() const { return value_; }
  void SetValue(float value) {
    if (value == value_) return;
    WithUpdate(ipSettings, [&] {
      value_ = value;
      uniformsPending_ = true;
    });
  }

  void SetSource(int32_t index, TItem2D* item) override {
    TBufferedItem::SetSource(index, item);
    renderSource_.store(item);
    WithUpdate(TItemProperties(), [&] {
      if (item) AdoptSource(*item);
      Invalidate();
    });
  }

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

  int SourcesChangedCalls() const { return sourcesChangedCalls_; }
  TItemProperties LastSourceProperties() const { return lastSourceProperties_; }

protected:
  bool CanFinishUpdate() override {
    if (uniformsPending_ && !FormatOrSizePending()) {
      uniformsPending_ = false;
      BeginUpdate(TItemProperties());
      PostJob(
          "UpdateUniforms", [this] { renderedValue_.store(value_); },
          [this] {
            Invalidate();
            EndUpdate();
          });
      return false;
    }
    return TBufferedItem::CanFinishUpdate();
  }

  void SourcesChanged(TItemProperties properties) override {
    ++sourcesChangedCalls_;
    lastSourceProperties_ = properties;
    WithUpdate(TItemProperties(), [&] {
      if (TItem2D* source = slots_ > 0 ? GetSource(0) : nullptr) {
        if (properties.Contains(ipFormat)) SetFormat(source->GetFormat());
        if (properties.Contains(ipSize)) SetSize(source->GetWidth(), source->GetHeight());
      }
      TBufferedItem::SourcesChanged(properties);
    });
  }

  void DoRender() override {
    if (entered_) entered_->SetEvent();
    if (latch_) latch_->WaitFor(INFINITE);
    ClearColorBuffer();
    if (slots_ > 0) {
      CopySource();
      return;
    }
    DrawQuadrants();
  }

private:
  void AdoptSource(TItem2D& source) {
    SetFormat(source.GetFormat());
    SetSize(source.GetWidth(), source.GetHeight());
  }

  // Render thread: the source as it is now; nothing when the slot is empty.
  void CopySource() {
    TItem2D* source = renderSource_.load();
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
        {0, 0, halfW, halfH, renderedValue_.load(), 0, 0},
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

  int32_t slots_;
  float value_ = 1;
  std::atomic<float> renderedValue_{1};
  bool uniformsPending_ = false;
  std::shared_ptr<TEvent> latch_, entered_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  std::function<void()> onFinishGL_;
  // The source as the render thread sees it; it outlives every job that reads it, since its own
  // release job runs after them.
  std::atomic<TItem2D*> renderSource_{nullptr};
  int sourcesChangedCalls_ = 0;
  TItemProperties lastSourceProperties_;
};

}  // namespace tsq
