#include "items/buffered_shader_item.h"

#include "foundation/logger.h"
#include "foundation/scope_exit.h"
#include "items/item_shader_loader.h"

namespace tsq {
namespace {

// Unbinds the program at the end of a scope, also when the draw raised.
class TDisableAtEnd {
public:
  explicit TDisableAtEnd(TShader& shader) : shader_(shader) { shader_.Enable(); }
  ~TDisableAtEnd() { shader_.Disable(); }

private:
  TShader& shader_;
};

}  // namespace

TBufferedShaderItem::TBufferedShaderItem() = default;

TBufferedShaderItem::~TBufferedShaderItem() {
  // Never released on the render thread (it did not answer in time): the program belongs to
  // that thread's context, which this thread cannot reach.
  if (!GLReleased()) (void)shader_.release();
}

void TBufferedShaderItem::InitGL() {
  TBufferedItem::InitGL();
  shader_ = std::make_unique<TShader>(this);
  // Items of one kind and settings generate the same code: they share its linked program, each
  // setting its own uniforms again whenever another one drew with it since.
  shader_->SetProgramCache(&ItemProgramCache());
  shader_->SetOnUniformsLost([this] { ApplyUniforms(); });
}

void TBufferedShaderItem::FinishGL() {
  shader_.reset();
  TBufferedItem::FinishGL();
}

bool TBufferedShaderItem::CanFinishUpdate() {
  if (FormatOrSizePending()) return TBufferedItem::CanFinishUpdate();
  if (shaderFlags_ & sfRebuild) {
    // The rebuild sets the uniforms too, once the program is linked.
    shaderFlags_ = 0;
    BeginUpdate(TItemProperties());
    PostJob("ReloadShaderGL", [this] { ReloadShaderGL(); }, [this] { FinishShaderJob(); });
    return false;
  }
  if (shaderFlags_ & sfUniforms) {
    shaderFlags_ &= ~sfUniforms;
    BeginUpdate(TItemProperties());
    PostJob("ApplyUniformsGL", [this] { ApplyUniformsGL(); }, [this] { FinishShaderJob(); });
    return false;
  }
  return TBufferedItem::CanFinishUpdate();
}

void TBufferedShaderItem::FinishShaderJob() {
  const TScopeExit endUpdate([this] { EndUpdate(); });
  Invalidate();
}

void TBufferedShaderItem::ReloadShaderGL() {
  if (!shader_) return;
  const std::string fileName = GetShaderFileName(), prefix = GetShaderClassName();
  ShaderLoader().LoadShader(*shader_, fileName, prefix);
  // The engine leaves a program without stages silently; an item without its classes would
  // otherwise draw unfiltered pixels without a trace.
  if (shader_->Count() == 0)
    Logger().Log(TutlLogLevel::llWarning, this, "no shader class of the prefix '%s' in %s", prefix, fileName);
  else if (!shader_->Linked())
    Logger().Log(TutlLogLevel::llError, this, "the shader of the prefix '%s' in %s did not link: %s", prefix,
                 fileName, shader_->LinkLog());
}

void TBufferedShaderItem::ApplyUniformsGL() {
  if (!shader_) return;
  TDisableAtEnd bound(*shader_);
  ApplyUniforms();
}

void TBufferedShaderItem::Render() {
  if (!shader_) {
    TBufferedItem::Render();
    return;
  }
  TDisableAtEnd bound(*shader_);
  TBufferedItem::Render();
}

}  // namespace tsq
