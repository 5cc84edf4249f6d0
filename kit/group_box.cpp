#include "kit/group_box.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace tsq {
namespace {

// What the frame takes from the control's size before the inner area: its line on each side and
// the caption's row at the top (the theme's font may make the row a little taller).
constexpr int kFrameSide = 2;
constexpr int kCaptionRow = 18;

}  // namespace

TGroupBox::TGroupBox(TComponent* owner) : TControl(owner) {}

GtkWidget* TGroupBox::CreateWidget() {
  GtkWidget* frame = gtk_frame_new(caption_.empty() ? nullptr : caption_.c_str());
  GtkWidget* inner = TControl::CreateWidget();
  gtk_container_add(GTK_CONTAINER(frame), inner);
  gtk_widget_show(inner);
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

int TGroupBox::ClientWidth() const {
  return std::max(Width() - 2 * kFrameSide, 0);
}

int TGroupBox::ClientHeight() const {
  return std::max(Height() - kCaptionRow - kFrameSide, 0);
}

}  // namespace tsq
