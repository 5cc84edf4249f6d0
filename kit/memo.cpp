#include "kit/memo.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace tsq {
namespace {

GtkTextBuffer* BufferOf(GtkWidget* view) { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)); }

}  // namespace

TMemo::TMemo(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  SetCanFocus(true);
}

GtkWidget* TMemo::CreateWidget() {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  view_ = gtk_text_view_new();
  // Lines stay whole, so that code reads as written; the scroll bars reach the rest.
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), GTK_WRAP_NONE);
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), !readOnly_);
  gtk_text_buffer_set_text(BufferOf(view_), text_.data(), static_cast<gint>(text_.size()));
  gtk_container_add(GTK_CONTAINER(scrolled), view_);
  gtk_widget_show(view_);
  SetClientWidget(view_);
  return scrolled;
}

std::string TMemo::Text() const {
  if (view_ == nullptr) return text_;
  // What the user typed since is part of it.
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(BufferOf(view_), &start, &end);
  gchar* text = gtk_text_buffer_get_text(BufferOf(view_), &start, &end, TRUE);
  std::string result = text;
  g_free(text);
  return result;
}

void TMemo::SetText(const std::string& text) {
  // GTK takes UTF-8 only; other bytes are shown as the replacement character.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  text_ = valid;
  g_free(valid);
  if (view_ != nullptr) gtk_text_buffer_set_text(BufferOf(view_), text_.data(), static_cast<gint>(text_.size()));
}

void TMemo::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (view_ != nullptr) gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), !readOnly);
}

int TMemo::LineCount() const {
  const std::string text = Text();
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace tsq
