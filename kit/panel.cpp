/*
 * Draws a framed container whose caption is a GTK label inside the panel's own fixed container.
 * The label exists only once the handle does, so the caption and alignment setters store their
 * value first and touch GTK only if a handle is allocated; CreateWidget applies what was stored.
 * Border and bevels are no widgets: Paint draws them on each expose, so their setters just ask for
 * a repaint. AdjustSize works the other way round, deriving the panel's size from its visible
 * children.
 */
#include "kit/panel.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace tsq {
namespace {

GtkShadowType ShadowOf(TPanelBevel bevel) {
  switch (bevel) {
    case TPanelBevel::bvLowered: return GTK_SHADOW_IN;
    case TPanelBevel::bvRaised: return GTK_SHADOW_OUT;
    case TPanelBevel::bvNone: break;
  }
  return GTK_SHADOW_NONE;
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TControl(owner) {}

GtkWidget* TPanel::CreateWidget() {
  GtkWidget* fixed = TControl::CreateWidget();
  label_ = gtk_label_new(caption_.c_str());
  gtk_fixed_put(GTK_FIXED(fixed), label_, 0, 0);
  gtk_widget_set_visible(label_, !caption_.empty());
  PlaceCaption();
  return fixed;
}

void TPanel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (!HandleAllocated()) return;
  gtk_label_set_text(GTK_LABEL(label_), caption_.c_str());
  gtk_widget_set_visible(label_, !caption_.empty());
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  if (HandleAllocated()) PlaceCaption();
}

// Needs label_, so callers check for a handle first. The label is given the whole area inside the
// frame, and the alignment then moves the text within it: with a frame of 3, a 100 x 30 panel gets
// a 94 x 24 label at (3, 3).
void TPanel::PlaceCaption() {
  int frame = FrameWidth();
  float x = alignment_ == TAlignment::taLeftJustify ? 0.0f : alignment_ == TAlignment::taCenter ? 0.5f : 1.0f;
  gtk_misc_set_alignment(GTK_MISC(label_), x, 0.5f);
  gtk_misc_set_padding(GTK_MISC(label_), 2, 0);
  // The lower bound of 1 matters on tiny panels: a width of 5 with a frame of 3 would give -1,
  // which GTK takes as a request for the natural size.
  gtk_widget_set_size_request(label_, std::max(Width() - 2 * frame, 1), std::max(Height() - 2 * frame, 1));
  GtkWidget* fixed = gtk_widget_get_parent(label_);
  if (fixed != nullptr) gtk_fixed_move(GTK_FIXED(fixed), label_, frame, frame);
}

std::string TPanel::ShownCaption() {
  HandleNeeded();
  return gtk_widget_get_visible(label_) ? gtk_label_get_text(GTK_LABEL(label_)) : "";
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
  bevelInner_ = bevel;
  Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  bevelOuter_ = bevel;
  Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  Invalidate();
}

int TPanel::FrameWidth() const {
  return (borderStyle_ == TBorderStyle::bsSingle ? 1 : 0) + (bevelOuter_ != TPanelBevel::bvNone ? 1 : 0) +
         (bevelInner_ != TPanelBevel::bvNone ? 1 : 0);
}

// The label's size request is a fixed number, so it has to be worked out again for each new size.
void TPanel::Resize() {
  if (HandleAllocated()) PlaceCaption();
  TControl::Resize();
}

void TPanel::Paint(GdkEventExpose* event) {
  GtkWidget* widget = ClientWidget();
  GdkWindow* window = gtk_widget_get_window(widget);
  GtkStyle* style = gtk_widget_get_style(widget);
  const TPoint origin = WindowOffset();
  int x = origin.X;
  int y = origin.Y;
  int w = Width();
  int h = Height();
  if (borderStyle_ == TBorderStyle::bsSingle) {
    // GDK's outline covers one pixel more than the width and height it is given, hence the - 1.
    gdk_draw_rectangle(window, style->black_gc, FALSE, x, y, w - 1, h - 1);
    ++x, ++y, w -= 2, h -= 2;
  }
  // From the outside in, each ring in the rectangle the one before left: in a 100 x 30 panel with
  // a border, the outer bevel gets 98 x 28 and the inner one 96 x 26.
  for (TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
    if (bevel == TPanelBevel::bvNone) continue;
    gtk_paint_shadow(style, window, GTK_STATE_NORMAL, ShadowOf(bevel), &event->area, widget, "frame", x, y, w, h);
    ++x, ++y, w -= 2, h -= 2;
  }
}

void TPanel::AdjustSize() {
  // SetBounds below may lead back here; the flag makes such a nested call return at once.
  if (adjusting_) return;
  adjusting_ = true;
  int width = 0;
  int height = 0;
  int stackedHeight = 0;  // top and bottom aligned children stand one above the other
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (!child->Visible()) continue;
    int s = child->BorderSpacing();
    int w = child->PreferredWidth() + 2 * s;
    int h = child->PreferredHeight() + 2 * s;
    switch (child->Align()) {
      case TAlign::alTop:
      case TAlign::alBottom: stackedHeight += h; width = std::max(width, w); break;
      case TAlign::alNone:
        width = std::max(width, child->Left() + child->Width());
        height = std::max(height, child->Top() + child->Height());
        break;
      default:
        width = std::max(width, w);
        height = std::max(height, h);
        break;
    }
  }
  // Stacked heights add up, the others only compete for the largest: two top aligned children of
  // height 20 with spacing 2 give 48, and a client child of height 30 makes it 78. With no visible
  // child the size becomes 0 x 0.
  height = std::max(height, 0) + stackedHeight;
  SetBounds(Left(), Top(), width, height);
  adjusting_ = false;
}

}  // namespace tsq
