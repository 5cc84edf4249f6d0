#pragma once
// The desktop's font, as GTK gives it to every widget without a font of its own: the theme's,
// or the user's choice in the desktop settings or a gtkrc. The stored layouts were measured for one font; a form built on a
// desktop with a larger one grows by the ratio of the two, as stored layouts do elsewhere when
// the screen's resolution differs from the one they were designed at.
namespace tsq {

// The size of the font that the stored layouts were measured with, in points.
inline constexpr double kLayoutFontPoints = 10.0;

// The size of the desktop's font in points (the theme's, or the user's in the desktop settings).
double DesktopFontPoints();

// How much larger than in its stored layout a form is built: the desktop font's size over the
// layout font's, never below 1 (what fits the layout's font fits a smaller one).
double LayoutScale();

// A length of a stored layout (pixels, or a font size in points) at the layout scale, rounded.
int ScaleToFont(int length);
int ScaleToFont(int length, double scale);

}  // namespace tsq
