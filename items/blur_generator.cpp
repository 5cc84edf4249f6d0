#include "items/blur_generator.h"

#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "gl/format_descriptor.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "items/blur_fetches.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"
#include "items/uniform_value.h"
#include "shaderfile/shader_generator.h"

namespace tsq {
namespace {

// Unbinds a framebuffer and its viewport at the end of a scope, also when the draw raised.
class TPassBinding {
public:
  explicit TPassBinding(TglcFrameBufferObject& frameBuffer) : frameBuffer_(frameBuffer) { frameBuffer_.Bind(true); }
  ~TPassBinding() { frameBuffer_.Unbind(true); }

private:
  TglcFrameBufferObject& frameBuffer_;
};

class TShaderEnabled {
public:
  explicit TShaderEnabled(TShader& shader) : shader_(shader) { shader_.Enable(); }
  ~TShaderEnabled() { shader_.Disable(); }

private:
  TShader& shader_;
};

}  // namespace

TBlurGenerator::TBlurGenerator() = default;

TBlurGenerator::~TBlurGenerator() {
  // Never released on the render thread (it did not answer in time): the framebuffer belongs to
  // that thread's context, which this thread cannot reach.
  if (!GLReleased()) (void)passFrameBuffer_.release();
}

void TBlurGenerator::SetRadius(float value) { SetReachSetting(radius_, value); }
void TBlurGenerator::SetStepSize(float value) { SetReachSetting(stepSize_, value); }
void TBlurGenerator::SetVariance(float value) { SetUniformSetting(variance_, value); }
void TBlurGenerator::SetValueExp(float value) { SetReachSetting(valueExp_, value); }

// Reach, step and exponent are uniforms, but they may also say which kind of reads the passes
// take (today the exponent alone does), and each kind is a program of its own: a change of kind
// builds the program anew.
void TBlurGenerator::SetReachSetting(std::atomic<float>& field, float value) {
  if (value == field.load()) return;
  WithUpdate(TItemProperties(), [&] {
    const TBlurReads before = BlurReadsOf(Kernel());
    SetUniformSetting(field, value);
    if (BlurReadsOf(Kernel()) != before) InvalidateShader();
  });
}

void TBlurGenerator::SetBlurType(TBlurType value) {
  if (value == BlurType()) return;
  WithUpdate(TItemProperties(), [&] {
    blurType_.store(value);
    InvalidateShader();
  });
}

std::string TBlurGenerator::GetDescription() const { return "Blur; " + TGeneratorItem::GetDescription(); }

void TBlurGenerator::SetSource(int32_t index, TItem2D* item) { SetSourceTakingItsShape(index, item); }

void TBlurGenerator::SourcesChanged(TItemProperties properties) { TakeSourceShape(properties); }

void TBlurGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  section.SetFloat("Radius", Radius());
  section.SetFloat("StepSize", StepSize());
  section.SetFloat("Varianz", Variance());
  section.SetFloat("ValueExp", ValueExp());
  section.SetString("BlurType", TutlEnumHelper<TBlurType>::ToString(BlurType()));
}

void TBlurGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    SetRadius(static_cast<float>(section.GetFloat("Radius", Radius())));
    SetStepSize(static_cast<float>(section.GetFloat("StepSize", StepSize())));
    SetVariance(static_cast<float>(section.GetFloat("Varianz", Variance())));
    SetValueExp(static_cast<float>(section.GetFloat("ValueExp", ValueExp())));
    const std::string type = section.GetString("BlurType", TutlEnumHelper<TBlurType>::ToString(BlurType()));
    SetBlurType(TutlEnumHelper<TBlurType>::ToEnum(type));
  });
}

void TBlurGenerator::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("BlurType", TengVariant(static_cast<int64_t>(BlurType())));
  generator.SetProperty("Reads", TengVariant(static_cast<int64_t>(BlurReadsOf(Kernel()))));
}

// NaN reaches the program as the value that leaves the source unchanged (no reach, no step, a
// point-like Gaussian) or, for the exponent, as the plain average.
void TBlurGenerator::ApplyUniforms() {
  TGeneratorItem::ApplyUniforms();
  TShader* shader = Shader();
  if (!shader) return;
  shader->Uniform1f("uRadius", UniformValue(Radius(), 0));
  shader->Uniform1f("uStepSize", UniformValue(StepSize(), 0));
  shader->Uniform1f("uValueExp", UniformValue(ValueExp(), 1));
  if (BlurType() == btGaussian) shader->Uniform1f("uVariance", UniformValue(Variance(), 0));
  ApplyFetches(*shader, TBlurSampling::AsFiltered);
}

TBlurKernel TBlurGenerator::Kernel() const {
  return TBlurKernel{BlurType(), UniformValue(Radius(), 0), UniformValue(StepSize(), 0), UniformValue(Variance(), 0),
                     UniformValue(ValueExp(), 1)};
}

// Render thread, the program in use: the reads of one pass over a texture sampled at its own size.
void TBlurGenerator::ApplyFetches(TShader& shader, TBlurSampling sampling) {
  ApplyBlurFetches(shader.ID(), BlurFetches(Kernel(), sampling));
}

bool TBlurGenerator::SetupPassBuffer() {
  if (!passFrameBuffer_) passFrameBuffer_ = std::make_unique<TglcFrameBufferObject>(true);
  const TglBitmapFormat format = GetFormat();
  if (passFrameBuffer_->GetBufferCount() == 0 && format != tfEmpty) {
    const auto& descriptor = TglBitmapFormatDescriptor::GetByFormat(format);
    auto buffer = std::make_unique<TglcTextureBuffer>(descriptor.glFormat(), descriptor.glInternalFormat());
    passFrameBuffer_->AddBuffer(buffer.get(), GL_COLOR_ATTACHMENT0, true);
    passTextureBuffer_ = buffer.release();
  }
  if (GetWidth() >= 1 && GetHeight() >= 1) passFrameBuffer_->SetSize(GetWidth(), GetHeight());
  return HasPassTexture();
}

void TBlurGenerator::UpdateBufferSize() {
  const TScopeExit resizeBuffer([this] { TGeneratorItem::UpdateBufferSize(); });
  SetupPassBuffer();
}

void TBlurGenerator::UpdateBufferFormat() {
  if (passFrameBuffer_ && passTextureBuffer_) {
    TglcTextureBuffer* old = passTextureBuffer_;
    passTextureBuffer_ = nullptr;
    passFrameBuffer_->RemoveBuffer(old);
  }
  TGeneratorItem::UpdateBufferFormat();
}

void TBlurGenerator::FinishGL() {
  passTextureBuffer_ = nullptr;
  passFrameBuffer_.reset();
  TGeneratorItem::FinishGL();
}

void TBlurGenerator::Render() {
  // The generator's own render follows the first pass also when that pass fails.
  const TScopeExit secondPass([this] { TGeneratorItem::Render(); });
  TItem2D* source = RenderSource();
  TShader* shader = Shader();
  if (source && shader && SetupPassBuffer()) {
    TShaderEnabled enabled(*shader);
    shader->Uniform2f("uShift", UniformValue(StepSize(), 0) / passFrameBuffer_->Width(), 0.0f);
    ApplyFetches(*shader, BlurSamplingOf(source->TextureMinFilter(), source->TextureMagFilter(), source->TextureWrapS()));
    TPassBinding bound(*passFrameBuffer_);
    DrawPass(*source, nullptr);
  }
}

void TBlurGenerator::DoRender() {
  TItem2D* source = RenderSource();
  TShader* shader = Shader();
  if (!source || !HasPassTexture() || !shader) return;
  shader->Uniform2f("uShift", 0.0f, UniformValue(StepSize(), 0) / passFrameBuffer_->Height());
  WrapPassTextureAs(*source);
  // The pass texture is filtered linearly at its own size.
  ApplyFetches(*shader, BlurSamplingOf(GL_LINEAR, GL_LINEAR, source->TextureWrapT()));
  DrawPass(*source, passTextureBuffer_);
}

// The second pass goes on with the picture of the first, so its taps past an edge must find
// what the first pass found past the source's edge: a map that repeats blurs across its seam
// into the next tile, a mirrored one into its mirror image, and a clamped one into its edge. A
// texture buffer's own GL_CLAMP would leave a seam in every tiling map.
void TBlurGenerator::WrapPassTextureAs(const TItem2D& source) {
  passTextureBuffer_->Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(source.TextureWrapS()));
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(source.TextureWrapT()));
  passTextureBuffer_->Unbind(false);
}

bool TBlurGenerator::HasPassTexture() const {
  return passTextureBuffer_ && passFrameBuffer_->Width() >= 1 && passFrameBuffer_->Height() >= 1;
}

// The second pass binds its own texture over the source's on the same unit: the source's
// sampling settings are applied all the same, the pass texture keeps its linear filter and takes
// the source's wrap.
void TBlurGenerator::DrawPass(const TItem2D& source, TglcTextureBuffer* passTexture) {
  BeginUnitOrtho();
  ClearColorBuffer();
  gl::glColor4f(1, 1, 1, 1);
  gl::glDisable(GL_DEPTH_TEST);
  BindSourceTexture(&source);
  if (passTexture) passTexture->Bind(false);
  RenderScreenQuad();
  if (passTexture) passTexture->Unbind(false);
  UnbindItemTexture();
  EndUnitOrtho();
}

}  // namespace tsq
