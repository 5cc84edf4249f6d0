#pragma once
// The buffered item of the chain benchmarks: with a source it draws the source through a
// one-line fragment shader scaled by its gain; without one it fills itself with its gain as grey.
// A gain change runs a uniforms job before the content, the way a shader item's value change
// does, and a new source or a source's new format or size is adopted like a filter adopts it.
#include <atomic>
#include <memory>

#include "bench_pass_shader.h"
#include "gl/gl_loader.h"
#include "gl/shader_program.h"
#include "items/buffered_item.h"
#include "items/render_helpers.h"

namespace tsq::bench {

class TBenchPassItem : public TBufferedItem {
public:
  static constexpr const char* kClassName = "TBenchPassItem";
  const char* ClassName() const override { return kClassName; }

  explicit TBenchPassItem(int32_t slots = 1) : slots_(slots) {}
  using TBufferedItem::WithUpdate;

  int32_t GetSourceCount() const override { return slots_; }

  float Gain() const { return gain_; }
  void SetGain(float gain) {
    if (gain == gain_) return;
    WithUpdate(ipSettings, [&] {
      gain_ = gain;
      uniformsPending_ = true;
    });
  }

  void SetSource(int32_t index, TItem2D* item) override {
    TBufferedItem::SetSource(index, item);
    renderSource_.store(item);
    WithUpdate(TItemProperties(), [&] {
      if (item) {
        SetFormat(item->GetFormat());
        SetSize(item->GetWidth(), item->GetHeight());
      }
      Invalidate();
    });
  }

  void InitGL() override {
    TBufferedItem::InitGL();
    program_ = MakeBenchPassProgram();
  }

  void FinishGL() override {
    program_.reset();
    TBufferedItem::FinishGL();
  }

protected:
  bool CanFinishUpdate() override {
    if (uniformsPending_ && !FormatOrSizePending()) {
      uniformsPending_ = false;
      BeginUpdate(TItemProperties());
      PostJob(
          "UpdateUniforms", [this] { renderedGain_.store(gain_); },
          [this] {
            Invalidate();
            EndUpdate();
          });
      return false;
    }
    return TBufferedItem::CanFinishUpdate();
  }

  void SourcesChanged(TItemProperties properties) override {
    WithUpdate(TItemProperties(), [&] {
      if (TItem2D* source = slots_ > 0 ? GetSource(0) : nullptr) {
        if (properties.Contains(ipFormat)) SetFormat(source->GetFormat());
        if (properties.Contains(ipSize)) SetSize(source->GetWidth(), source->GetHeight());
      }
      TBufferedItem::SourcesChanged(properties);
    });
  }

  void DoRender() override {
    const float gain = renderedGain_.load();
    TItem2D* source = renderSource_.load();
    if (slots_ == 0 || !source) {
      gl::glClearColor(gain, gain, gain, 1);
      gl::glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    ClearColorBuffer();
    BeginUnitOrtho();
    BindItemTexture(source);
    program_->Enable();
    program_->Uniform1i("source", 0);
    program_->Uniform1f("gain", gain);
    RenderScreenQuad();
    program_->Disable();
    UnbindItemTexture();
    EndUnitOrtho();
  }

private:
  int32_t slots_;
  float gain_ = 1;
  std::atomic<float> renderedGain_{1};
  bool uniformsPending_ = false;
  // Render thread.
  std::unique_ptr<TglcShaderProgram> program_;
  // The source as the render thread sees it; its own release job runs after every job that reads it.
  std::atomic<TItem2D*> renderSource_{nullptr};
};

}  // namespace tsq::bench
