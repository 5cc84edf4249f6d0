#pragma once
// The base of the generators with one source: the source drawn over the whole result through the
// item's program, which samples it as "uSampler" on texture unit 0. Its slot has no name of its
// own ("unknown") unless a generator gives one.
#include <atomic>

#include "items/buffered_shader_item.h"

namespace tsq {

class TGeneratorItem : public TBufferedShaderItem {
public:
  const char* ClassName() const override { return "TGeneratorItem"; }

  int32_t GetSourceCount() const override { return 1; }
  void SetSource(int32_t index, TItem2D* item) override;
  void ApplyUniforms() override;

protected:
  void DoRender() override;
  // Render thread: the source that the jobs draw.
  TItem2D* RenderSource() const { return renderSource_.load(); }
  // The setters of the generators' values that reach the program as uniforms: nothing when
  // unchanged, else the value is stored inside a bracket that ends with a uniforms job.
  void SetUniformSetting(std::atomic<float>& field, float value);
  // For the generators whose result has their source's format and size: the source is set, or
  // announces changes, and the result follows it (a new source also rebuilds the program).
  void SetSourceTakingItsShape(int32_t index, TItem2D* item);
  void TakeSourceShape(TItemProperties properties);

private:
  // The source as the render thread sees it. It outlives every job that reads it: a source being
  // freed leaves its slot before its own GL release job, which runs after those jobs.
  std::atomic<TItem2D*> renderSource_{nullptr};
};

}  // namespace tsq
