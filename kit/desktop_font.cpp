/*
 * Reads the desktop font's size from the GTK settings and derives from it the factor by which
 * stored layout lengths grow. Nothing is cached: each call of LayoutScale reads the setting again,
 * so a caller scaling many lengths can take the scale once and pass it on.
 */
#include "kit/desktop_font.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace tsq {
namespace {

constexpr double kFallbackDpi = 96.0;

double ScreenDpi() {
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return dpi > 0 ? dpi : kFallbackDpi;
}

}  // namespace

// GTK builds the font of every style from this setting, which the desktop's settings daemon and
// the gtkrc files set.
double DesktopFontPoints() {
  if (gdk_screen_get_default() == nullptr) return kLayoutFontPoints;
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  PangoFontDescription* font = name != nullptr ? pango_font_description_from_string(name) : nullptr;
  g_free(name);
  double points = kLayoutFontPoints;
  if (font != nullptr && pango_font_description_get_size(font) > 0) {
    const double size = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
    // An absolute size is in pixels: 20 at 96 dpi is 20 * 72 / 96 = 15 points.
    points = pango_font_description_get_size_is_absolute(font) ? size * 72.0 / ScreenDpi() : size;
  }
  if (font != nullptr) pango_font_description_free(font);
  return points;
}

double LayoutScale() { return std::max(1.0, DesktopFontPoints() / kLayoutFontPoints); }

int ScaleToFont(int length) { return ScaleToFont(length, LayoutScale()); }

// With a 12 point font the scale is 1.2, so 13 becomes 15.6 and rounds to 16.
int ScaleToFont(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

}  // namespace tsq
