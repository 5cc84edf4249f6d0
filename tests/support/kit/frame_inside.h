#pragma once
// Where GTK put a framed group's parts: the part of a frame inside its lines and below its
// caption, and a widget's place in another's coordinates, to tell that a control lies whole
// inside the frame it belongs to.
#include <gtk/gtk.h>

#include <string>

namespace tsq::test {

// Where widget lies in outer's coordinates.
GdkRectangle PlaceWithin(GtkWidget* widget, GtkWidget* outer);
// The part of a GtkFrame inside its lines and below its caption, in its own coordinates.
GdkRectangle InsideFrameBelowCaption(GtkWidget* frame);
bool Contains(const GdkRectangle& outer, const GdkRectangle& inner);
std::string RectangleText(const GdkRectangle& r);

}  // namespace tsq::test
