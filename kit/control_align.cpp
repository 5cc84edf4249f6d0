// The align engine: how a control lays out its children by their Align and Anchors. Aligned
// children fill the client area from its edges inwards, in the order top, bottom, left, right,
// client, each taking its border spacing on every side; the others keep the gaps that their
// anchors hold to the right and bottom edges as the client area changes size.
#include <gtk/gtk.h>

#include "foundation/scope_exit.h"
#include "kit/control.h"

namespace tsq {

// The root of a windowless tree lays out its own parts when their texts change: queued on it
// instead of on its parent, a new text never lays out its thousands of siblings.
void TControl::KeepLayoutInside() {
  if (GTK_IS_CONTAINER(widget_)) gtk_container_set_resize_mode(GTK_CONTAINER(widget_), GTK_RESIZE_QUEUE);
}

void TControl::UpdateAnchorGaps() {
  if (parent_ == nullptr) return;
  rightGap_ = parent_->ClientWidth() - left_ - width_;
  bottomGap_ = parent_->ClientHeight() - top_ - height_;
}

void TControl::ParentLayoutChanged() {
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  ParentLayoutChanged();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  UpdateAnchorGaps();
}

void TControl::SetBorderSpacing(int around) {
  if (around == borderSpacing_) return;
  borderSpacing_ = around;
  ParentLayoutChanged();
}

void TControl::AlignControls() {
  if (aligning_) return;
  aligning_ = true;
  // Also when a child's bounds handler raises: the next layout must run.
  const TScopeExit aligned([this] { aligning_ = false; });
  const int clientWidth = ClientWidth();
  const int clientHeight = ClientHeight();
  int left = 0;
  int top = 0;
  int right = clientWidth;
  int bottom = clientHeight;
  auto each = [&](TAlign align, auto place) {
    for (TControl* child : children_)
      if (child->align_ == align && child->visible_) place(*child);
  };
  // Each aligned child takes its border spacing on every side out of the room it fills.
  each(TAlign::alTop, [&](TControl& c) {
    int s = c.borderSpacing_;
    c.SetBoundsFromLayout(left + s, top + s, right - left - 2 * s, c.height_);
    top += c.height_ + 2 * s;
  });
  each(TAlign::alBottom, [&](TControl& c) {
    int s = c.borderSpacing_;
    bottom -= c.height_ + 2 * s;
    c.SetBoundsFromLayout(left + s, bottom + s, right - left - 2 * s, c.height_);
  });
  each(TAlign::alLeft, [&](TControl& c) {
    int s = c.borderSpacing_;
    c.SetBoundsFromLayout(left + s, top + s, c.width_, bottom - top - 2 * s);
    left += c.width_ + 2 * s;
  });
  each(TAlign::alRight, [&](TControl& c) {
    int s = c.borderSpacing_;
    right -= c.width_ + 2 * s;
    c.SetBoundsFromLayout(right + s, top + s, c.width_, bottom - top - 2 * s);
  });
  each(TAlign::alClient, [&](TControl& c) {
    int s = c.borderSpacing_;
    c.SetBoundsFromLayout(left + s, top + s, right - left - 2 * s, bottom - top - 2 * s);
  });
  PlaceAnchoredChildren(clientWidth, clientHeight);
}

void TControl::PlaceAnchoredChildren(int clientWidth, int clientHeight) {
  for (TControl* child : children_) {
    if (child->align_ != TAlign::alNone || !child->visible_) continue;
    TControl& c = *child;
    int x = c.left_;
    int y = c.top_;
    int w = c.width_;
    int h = c.height_;
    if (c.anchors_.Contains(TAnchorKind::akRight)) {
      if (c.anchors_.Contains(TAnchorKind::akLeft))
        w = clientWidth - x - c.rightGap_;
      else
        x = clientWidth - c.rightGap_ - w;
    }
    if (c.anchors_.Contains(TAnchorKind::akBottom)) {
      if (c.anchors_.Contains(TAnchorKind::akTop))
        h = clientHeight - y - c.bottomGap_;
      else
        y = clientHeight - c.bottomGap_ - h;
    }
    c.SetBoundsFromLayout(x, y, w, h);
  }
}

}  // namespace tsq
