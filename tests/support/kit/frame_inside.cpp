/*
 * Measures widgets from their current GTK allocations, so they must be laid out first; a frame's
 * inside and a widget's place compare only when both are in that frame's coordinates.
 */
#include "tests/support/kit/frame_inside.h"

#include <algorithm>

namespace tsq::test {

GdkRectangle PlaceWithin(GtkWidget* widget, GtkWidget* outer) {
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  gint x = 0;
  gint y = 0;
  // The allocation's x and y count from a GdkWindow, not from outer, so only its size is used.
  gtk_widget_translate_coordinates(widget, outer, 0, 0, &x, &y);
  return GdkRectangle{x, y, area.width, area.height};
}

GdkRectangle InsideFrameBelowCaption(GtkWidget* frame) {
  GtkAllocation area{};
  gtk_widget_get_allocation(frame, &area);
  GtkStyle* style = gtk_widget_get_style(frame);
  int top = style->ythickness;
  if (GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(frame))) {
    const GdkRectangle label = PlaceWithin(caption, frame);
    top = std::max(top, label.y + label.height);
  }
  // A 200x100 frame with 2-pixel lines and a caption ending at 18 gives 2,18 196x80.
  return GdkRectangle{style->xthickness, top, area.width - 2 * style->xthickness, area.height - top - style->ythickness};
}

// Touching edges still count as inside.
bool Contains(const GdkRectangle& outer, const GdkRectangle& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string RectangleText(const GdkRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

}  // namespace tsq::test
