/*
 * Keeps a generator's source slot, the render thread's copy of it and the result's shape in step.
 * SetSource stores slot 0 in renderSource_, which DoRender draws; the two shape helpers also copy
 * the source's format and size within one update bracket.
 */
#include "items/generator_item.h"

#include "items/source_quad.h"

namespace tsq {

void TGeneratorItem::SetSource(int32_t index, TItem2D* item) {
  TBufferedShaderItem::SetSource(index, item);
  renderSource_.store(GetSource(0));
}

void TGeneratorItem::ApplyUniforms() {
  if (TShader* shader = Shader()) shader->Uniform1i("uSampler", 0);
}

void TGeneratorItem::SetUniformSetting(std::atomic<float>& field, float value) {
  if (value == field.load()) return;
  WithUpdate(TItemProperties(), [&] {
    field.store(value);
    InvalidateUniforms();
  });
}

void TGeneratorItem::DoRender() { RenderSourceQuad(renderSource_.load()); }

void TGeneratorItem::SetSourceTakingItsShape(int32_t index, TItem2D* item) {
  WithUpdate(TItemProperties(), [&] {
    // Named with its class, so an override of SetSource that calls this helper is not entered
    // again.
    TGeneratorItem::SetSource(index, item);
    TItem2D* source = GetSource(0);
    // An emptied slot keeps the last format and size.
    if (!source) return;
    SetFormat(source->GetFormat());
    SetSize(source->GetWidth(), source->GetHeight());
    InvalidateShader();
  });
}

void TGeneratorItem::TakeSourceShape(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    if (TItem2D* source = GetSource(0)) {
      SetFormat(source->GetFormat());
      SetSize(source->GetWidth(), source->GetHeight());
    }
    TGeneratorItem::SourcesChanged(properties);
  });
}

}  // namespace tsq
