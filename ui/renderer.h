#pragma once
// The views of the preview window. A renderer draws the shown item into the render panel and
// turns the panel's mouse input into changes of its view. The form makes one current at a time.
#include <functional>

#include "foundation/enum_set.h"
#include "kit/control_events.h"

namespace tsq {

class TControl;

using TMouseButtons = TEnumSet<TMouseButton>;

class TRenderer {
public:
  // panel is the control whose size the view uses; it outlives the renderer.
  explicit TRenderer(TControl* panel) : panel_(panel) {}
  virtual ~TRenderer() = default;
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // Recomputes the view; the base only marks it valid again.
  virtual void UpdateView();
  // delta is the move since the last mouse event of the panel; every move arrives, also
  // without a pressed button.
  virtual void MouseMove(TPoint pos, TPoint delta, TMouseButtons buttons) {}
  // 120 per wheel notch away from the user.
  virtual void MouseWheel(float delta) {}
  // Draws with the form's context current; the base recomputes an invalid view first.
  virtual void Render();
  // The next frame recomputes the view.
  void Invalidate();

  // Told whenever the picture the renderer draws may have changed (its view or its item), so
  // that the window draws again only then.
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

  // The view must be recomputed before the next drawing; a new renderer starts so.
  bool Invalid() const { return invalid_; }
  TControl* Panel() const { return panel_; }

protected:
  void SetInvalid(bool invalid) { invalid_ = invalid; }
  void Changed() const {
    if (onChange_) onChange_();
  }

private:
  bool invalid_ = true;
  TControl* const panel_;
  std::function<void()> onChange_;
};

// Draws nothing: current while the window shows no item it can draw.
class TIdleRenderer : public TRenderer {
public:
  using TRenderer::TRenderer;
};

}  // namespace tsq
