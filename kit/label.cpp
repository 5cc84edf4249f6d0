/*
 * Shows a caption in a GtkLabel inside a container that CreateWidget picks. The setters store
 * their value first and touch GTK only once the handle exists, so a label can be set up before it
 * has a widget; CreateWidget then applies what was stored.
 */
#include "kit/label.h"

#include <gtk/gtk.h>

namespace tsq {

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

GtkWidget* TLabel::CreateWidget() {
  // The event box gives the label an input window of its own; a windowless label's pointer
  // events come through the window it lies in.
  GtkWidget* box = MadeWindowless() ? gtk_alignment_new(0, 0, 1, 1) : gtk_event_box_new();
  if (GTK_IS_EVENT_BOX(box)) gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
  label_ = gtk_label_new(caption_.c_str());
  gtk_container_add(GTK_CONTAINER(box), label_);
  gtk_widget_show(label_);
  ApplyAlignment();
  return box;
}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated()) gtk_label_set_text(GTK_LABEL(label_), caption_.c_str());
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  if (HandleAllocated()) ApplyAlignment();
}

void TLabel::ApplyAlignment() {
  float x = alignment_ == TAlignment::taLeftJustify ? 0.0f : alignment_ == TAlignment::taCenter ? 0.5f : 1.0f;
  float y = layout_ == TTextLayout::tlTop ? 0.0f : layout_ == TTextLayout::tlCenter ? 0.5f : 1.0f;
  // This places the text as a block within the label's area; the justification below lines up the
  // lines of a longer caption against each other, so both are needed.
  gtk_misc_set_alignment(GTK_MISC(label_), x, y);
  GtkJustification justify = alignment_ == TAlignment::taLeftJustify ? GTK_JUSTIFY_LEFT
                             : alignment_ == TAlignment::taCenter    ? GTK_JUSTIFY_CENTER
                                                                     : GTK_JUSTIFY_RIGHT;
  gtk_label_set_justify(GTK_LABEL(label_), justify);
}

std::string TLabel::ShownText() {
  // label_ is null until CreateWidget has run.
  HandleNeeded();
  return gtk_label_get_text(GTK_LABEL(label_));
}

}  // namespace tsq
