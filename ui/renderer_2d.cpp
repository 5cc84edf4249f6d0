#include "ui/renderer_2d.h"

#include "gl/gl_loader.h"
#include "items/item_2d.h"
#include "render/render_helpers.h"
#include "kit/control.h"

namespace tsq {
namespace {

// The depth range of the pixel projection; the quad lies at 0.
constexpr double kNear = -10;
constexpr double kFar = 10;
constexpr float kDragZoomPixels = 100;
constexpr float kWheelZoomUnits = 1000;

bool HasSize(const TItem2D& item) { return item.GetWidth() >= 1 && item.GetHeight() >= 1; }

}  // namespace

float TRenderer2D::PanelWidth() const { return static_cast<float>(Panel()->ClientWidth()); }
float TRenderer2D::PanelHeight() const { return static_cast<float>(Panel()->ClientHeight()); }

void TRenderer2D::Apply(const TGLMatrixf4& step) { viewMatrix_ = MatrixMultOp(step, viewMatrix_); }

void TRenderer2D::UpdateView() {
  if (!item_ || !HasSize(*item_)) return;
  SetInvalid(false);
  viewMatrix_ = IdentityMatrix4f;
  const float w = PanelWidth(), h = PanelHeight();
  const float tw = static_cast<float>(item_->GetWidth()), th = static_cast<float>(item_->GetHeight());
  if (w / h > tw / th) {
    const float fittedWidth = tw * h / th;
    Apply(MatrixScale({fittedWidth, h, 1}));
    Apply(MatrixTranslate({(w - fittedWidth) / 2, 0, 0}));
  } else {
    const float fittedHeight = th * w / tw;
    Apply(MatrixScale({w, fittedHeight, 1}));
    Apply(MatrixTranslate({0, (h - fittedHeight) / 2, 0}));
  }
}

void TRenderer2D::MouseMove(TPoint pos, TPoint delta, TMouseButtons buttons) {
  const bool left = buttons.Contains(TMouseButton::mbLeft);
  const bool right = buttons.Contains(TMouseButton::mbRight);
  if (left && !right)
    Move(static_cast<float>(delta.X), static_cast<float>(delta.Y));
  else if (left && right)
    Zoom(static_cast<float>(delta.Y) / kDragZoomPixels);
}

void TRenderer2D::MouseWheel(float delta) { Zoom(-delta / kWheelZoomUnits); }

void TRenderer2D::SetItem(TItem2D* item) {
  item_ = item;
  // Shown while it has no size, the item is fitted once it has one, even when no frame was drawn
  // in between.
  if (item_ && !HasSize(*item_)) SetInvalid(true);
  Changed();
}

void TRenderer2D::Move(float x, float y) {
  Apply(MatrixTranslate({x, y, 0}));
  Changed();
}

void TRenderer2D::Zoom(float factor) {
  const float w = PanelWidth(), h = PanelHeight();
  const float scale = 1 - factor;
  Apply(MatrixTranslate({-w / 2, -h / 2, 0}));
  Apply(MatrixScale({scale, scale, scale}));
  Apply(MatrixTranslate({w / 2, h / 2, 0}));
  Changed();
}

void TRenderer2D::Render() {
  // An item of no size has no result to show, only the background; the view it gets once it has
  // a size fits it, as for the first item shown.
  if (item_ && !HasSize(*item_)) SetInvalid(true);
  TRenderer::Render();
  // Texture 0 would bind nothing and draw the quad plain white.
  if (!item_ || Invalid() || item_->GetTextureID() == 0) return;
  const TItemTextureSettings texture{item_->GetTextureID(), item_->TextureMinFilter(), item_->TextureMagFilter(),
                                     item_->TextureWrapS(), item_->TextureWrapT()};
  DrawTextureInView(texture, viewMatrix_, PanelWidth(), PanelHeight(), [] { RenderScreenQuad(); });
}

void DrawTextureInView(const TItemTextureSettings& texture, const TGLMatrixf4& view, float width, float height,
                       const std::function<void()>& drawUnitQuad) {
  gl::glMatrixMode(GL_PROJECTION);
  gl::glLoadIdentity();
  gl::glOrtho(0, width, height, 0, kNear, kFar);
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glLoadMatrixf(view.Data());
  // The texture is modulated with the current colour, which other drawing may have left behind.
  gl::glColor4f(1, 1, 1, 1);
  BindItemTexture(texture);
  drawUnitQuad();
  UnbindItemTexture();
}

}  // namespace tsq
