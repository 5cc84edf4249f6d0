// How a control's font and text colour reach the widget that shows its text.
#include <gtk/gtk.h>

#include <string>

#include "kit/control.h"

namespace tsq {
namespace {

// Multiplying by 257 spreads an 8-bit channel over GDK's full 16 bits: 255 becomes 65535, and 0
// stays 0.
GdkColor GdkColorOf(TColor color) {
  GdkColor result{};
  result.red = static_cast<guint16>(ColorRed(color) * 257);
  result.green = static_cast<guint16>(ColorGreen(color) * 257);
  result.blue = static_cast<guint16>(ColorBlue(color) * 257);
  return result;
}

}  // namespace

// A windowless label takes its font and colour as Pango attributes; other text widgets take them
// as style changes. Without a text widget nothing is applied.
void TControl::ApplyFont() {
  GtkWidget* text = TextWidget();
  if (text == nullptr) return;
  if (madeWindowless_ && GTK_IS_LABEL(text)) {
    ApplyFontAsAttributes(text);
    return;
  }
  std::string description = font_.PangoDescription();
  // Null is passed on for a default font: it makes GTK drop an earlier font change and return to
  // the theme's.
  PangoFontDescription* font = description.empty() ? nullptr : pango_font_description_from_string(description.c_str());
  gtk_widget_modify_font(text, font);
  if (font != nullptr) pango_font_description_free(font);
  GdkColor color = GdkColorOf(font_.Color());
  // Null likewise restores the theme's colour, so the channels computed from clDefault are never
  // used.
  const GdkColor* colorOrTheme = font_.Color() == clDefault ? nullptr : &color;
  gtk_widget_modify_fg(text, GTK_STATE_NORMAL, colorOrTheme);
  gtk_widget_modify_text(text, GTK_STATE_NORMAL, colorOrTheme);
}

// The list is built anew from the whole font and replaces the label's old one, so a font or colour
// set back to default disappears without being removed by itself.
void TControl::ApplyFontAsAttributes(GtkWidget* label) {
  PangoAttrList* attributes = pango_attr_list_new();
  const std::string description = font_.PangoDescription();
  if (!description.empty()) {
    PangoFontDescription* font = pango_font_description_from_string(description.c_str());
    // The attribute copies the description, which is therefore freed here, while the list takes
    // ownership of the attribute.
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
    pango_font_description_free(font);
  }
  if (const TColor color = font_.Color(); color != clDefault)
    pango_attr_list_insert(attributes, pango_attr_foreground_new(static_cast<guint16>(ColorRed(color) * 257),
                                                                 static_cast<guint16>(ColorGreen(color) * 257),
                                                                 static_cast<guint16>(ColorBlue(color) * 257)));
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  // The label keeps its own reference, so this drops only the local one.
  pango_attr_list_unref(attributes);
}

}  // namespace tsq
