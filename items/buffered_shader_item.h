#pragma once
// A buffered item whose content a GL program computes, generated from a shader file of the data
// archive. Two more jobs join the update chain after the buffer jobs: rebuilding the program
// (when the shader-file properties changed) and setting its uniforms (when only values changed);
// both end by recomputing the content.
//
// The pending-job flags are GUI-thread state; the program lives on the render thread from the
// item's InitGL job to its FinishGL job.
#include <cstdint>
#include <memory>
#include <string>

#include "items/buffered_item.h"
#include "items/shader.h"
#include "items/shader_owner.h"

namespace tsq {

class TBufferedShaderItem : public TBufferedItem, public IShaderOwner {
public:
  TBufferedShaderItem();
  ~TBufferedShaderItem() override;

  const char* ClassName() const override { return "TBufferedShaderItem"; }

  // Only mark the work; the closing EndUpdate of the caller's bracket starts it.
  void InvalidateShader() { shaderFlags_ |= sfRebuild; }
  void InvalidateUniforms() { shaderFlags_ |= sfUniforms; }

  void InitGL() override;
  void FinishGL() override;

  // IShaderOwner; render thread. Empty here.
  void ApplyShaderProperties(TengShaderGenerator& generator) override {}
  void ApplyUniforms() override {}

protected:
  // The class-name prefix of the item's classes in its shader file, and the file's path in the
  // data archive. Asked on the render thread.
  virtual std::string GetShaderClassName() const { return {}; }
  virtual std::string GetShaderFileName() const { return {}; }

  bool CanFinishUpdate() override;
  void Render() override;
  // Uniforms may be measured in texels of the result or of a source of its size: every one is
  // set again, after the size job, so that none keeps the value of the former size.
  void SizeChanged() override { InvalidateUniforms(); }

  // Render thread: the item's program; nullptr outside InitGL ... FinishGL.
  TShader* Shader() const { return shader_.get(); }

  // Render thread.
  void ReloadShaderGL();
  void ApplyUniformsGL();

private:
  enum TShaderFlag : uint32_t { sfUniforms = 1u << 0, sfRebuild = 1u << 1 };

  // GUI thread, after a shader job: the content follows.
  void FinishShaderJob();

  std::unique_ptr<TShader> shader_;
  uint32_t shaderFlags_ = 0;
};

}  // namespace tsq
