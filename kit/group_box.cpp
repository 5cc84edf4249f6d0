#include "kit/group_box.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "kit/callback_guard.h"

namespace tsq {
namespace {

// What the frame takes from the control's size before the inner area, while it has no widget
// to ask: its line on each side and the caption's row at the top.
constexpr int kFrameSide = 2;
constexpr int kCaptionRow = 18;

// The inner area changes with the caption's font and the theme: the aligned controls follow it.
void InnerAllocateCallback(GtkWidget*, GtkAllocation* allocation, gpointer data) {
  GuardCallback([&] { static_cast<TGroupBox*>(data)->HandleInnerAllocate(allocation->width, allocation->height); });
}

}  // namespace

TGroupBox::TGroupBox(TComponent* owner) : TControl(owner) {}

GtkWidget* TGroupBox::CreateWidget() {
  GtkWidget* frame = gtk_frame_new(caption_.empty() ? nullptr : caption_.c_str());
  GtkWidget* inner = TControl::CreateWidget();
  gtk_container_add(GTK_CONTAINER(frame), inner);
  gtk_widget_show(inner);
  innerWidth_ = -1;
  innerHeight_ = -1;
  g_signal_connect_after(inner, "size-allocate", G_CALLBACK(InnerAllocateCallback), this);
  SetClientWidget(inner);
  return frame;
}

GtkWidget* TGroupBox::TextWidget() const {
  return HandleAllocated() ? gtk_frame_get_label_widget(GTK_FRAME(Widget())) : nullptr;
}

void TGroupBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated()) gtk_frame_set_label(GTK_FRAME(Widget()), caption_.empty() ? nullptr : caption_.c_str());
}

// GTK puts the inner area below the caption's row (as tall as the caption's font and theme
// make it, at least the frame's line) and inside the frame's lines.
TGroupBox::TFrameEdges TGroupBox::FrameEdges() const {
  if (!HandleAllocated()) return {kFrameSide, kCaptionRow, kFrameSide};
  GtkWidget* frame = Widget();
  GtkStyle* style = gtk_widget_get_style(frame);
  const int border = static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(frame)));
  int caption = style->ythickness;
  if (GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(frame)); label != nullptr && gtk_widget_get_visible(label)) {
    GtkRequisition requisition{};
    gtk_widget_size_request(label, &requisition);
    caption = std::max(caption, requisition.height);
  }
  return {border + style->xthickness, border + caption, border + style->ythickness};
}

void TGroupBox::HandleInnerAllocate(int width, int height) {
  if (width == innerWidth_ && height == innerHeight_) return;
  innerWidth_ = width;
  innerHeight_ = height;
  AlignControls();
}

int TGroupBox::ClientWidth() const {
  return std::max(Width() - 2 * FrameEdges().side, 0);
}

int TGroupBox::ClientHeight() const {
  const TFrameEdges edges = FrameEdges();
  return std::max(Height() - edges.top - edges.bottom, 0);
}

}  // namespace tsq
