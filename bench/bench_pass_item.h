#pragma once
// The buffered item of the chain benchmarks: with a source it draws the source through a
// one-line fragment shader scaled by its gain (its value); without one it fills itself with its
// gain as grey. It runs the jobs of the item tests' pass item.
#include <memory>

#include "bench_pass_shader.h"
#include "gl/gl_loader.h"
#include "gl/shader_program.h"
#include "render/render_helpers.h"
#include "tests/support/items/pass_item.h"

namespace tsq::bench {

class TBenchPassItem : public TPassItem {
public:
  static constexpr const char* kClassName = "TBenchPassItem";
  const char* ClassName() const override { return kClassName; }

  explicit TBenchPassItem(int32_t slots = 1) : TPassItem(slots) {}

  float Gain() const { return Value(); }
  void SetGain(float gain) { SetValue(gain); }

  void InitGL() override {
    TPassItem::InitGL();
    program_ = MakeBenchPassProgram();
  }

  void FinishGL() override {
    program_.reset();
    TPassItem::FinishGL();
  }

protected:
  void DoRender() override {
    const float gain = RenderedValue();
    TItem2D* source = RenderSource();
    if (SlotCount() == 0 || !source) {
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
  // Render thread.
  std::unique_ptr<TglcShaderProgram> program_;
};

}  // namespace tsq::bench
