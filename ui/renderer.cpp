/*
 * Keeps the flag that makes the next drawing recompute the view.
 */
#include "ui/renderer.h"

namespace tsq {

void TRenderer::UpdateView() { invalid_ = false; }

void TRenderer::Render() {
  if (invalid_) UpdateView();
}

void TRenderer::Invalidate() {
  invalid_ = true;
  Changed();
}

}  // namespace tsq
