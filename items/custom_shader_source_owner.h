#pragma once
// What a source entry of a custom shader item asks of the item that holds it: a new item of the
// entry re-derives the holder's size and format, a failed one is taken back from what the
// content job binds, and a new sampler name sets the uniforms again. The entry only observes its
// holder, which outlives it.
namespace tsq {

class TCustomShaderSource;

class ICustomShaderSourceOwner {
public:
  virtual ~ICustomShaderSourceOwner() = default;
  // entry's item changed: its slot is linked again, then size and format follow the sources.
  virtual void UpdateSizeAndFormat(TCustomShaderSource* entry) = 0;
  // The entries' items as they stand now become the ones the content job binds.
  virtual void PublishSources() = 0;
  virtual void InvalidateUniforms() = 0;
};

}  // namespace tsq
