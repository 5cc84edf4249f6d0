#pragma once
// The texture view of the preview window: a 2D item's texture on the unit quad, fitted into the
// panel with its aspect ratio and then panned and zoomed by the user. The view is kept in pixels
// of the panel, y growing downwards, and survives a change of item and of panel size; only an
// invalidation (a double click) fits it anew, or an item of no size, which is fitted once it has
// one.
#include <functional>

#include "gl/matrix.h"
#include "render/render_helpers.h"
#include "ui/renderer.h"

namespace tsq {

class TItem2D;

class TRenderer2D : public TRenderer {
public:
  using TRenderer::TRenderer;

  // The view needs a texture of at least 1 by 1 pixels; until then it stays invalid and is
  // tried again at the next frame.
  void UpdateView() override;
  // Left button alone pans; left and right together zoom with the vertical move.
  void MouseMove(TPoint pos, TPoint delta, TMouseButtons buttons) override;
  // A notch of 120 away from the user zooms in by 1.12.
  void MouseWheel(float delta) override;
  // Draws nothing while there is no item, no view of it yet, or no result of it: an item of no
  // size shows the background only, and is fitted once it has a size.
  void Render() override;

  // Keeps the view as it is, unless the item has no size yet: it is fitted once it has one.
  void SetItem(TItem2D* item);
  // Pans by pixels of the panel.
  void Move(float x, float y);
  // Scales by 1 - factor about the panel's centre. Not limited: 1 or more collapses or
  // mirrors the view, as the user asked for.
  void Zoom(float factor);

  TItem2D* Item() const { return item_; }
  const TGLMatrixf4& ViewMatrix() const { return viewMatrix_; }

private:
  float PanelWidth() const;
  float PanelHeight() const;
  // Puts step in front of the view: the step is applied after what the view did so far.
  void Apply(const TGLMatrixf4& step);

  TItem2D* item_ = nullptr;
  TGLMatrixf4 viewMatrix_ = IdentityMatrix4f;
};

// The texture view's drawing: the texture on the unit quad, which drawUnitQuad draws, through the
// view, in a panel of width by height pixels. The preview's drawing of variants ahead of their
// first use draws through it too, so that both meet the driver in the same state.
void DrawTextureInView(const TItemTextureSettings& texture, const TGLMatrixf4& view, float width, float height,
                       const std::function<void()>& drawUnitQuad);

}  // namespace tsq
