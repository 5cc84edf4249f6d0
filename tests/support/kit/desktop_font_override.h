#pragma once
// The desktop's font for as long as the object lives, set as the desktop's settings daemon sets
// it (GtkSettings "gtk-font-name"); the font before comes back afterwards.
#include <gtk/gtk.h>

#include <string>

namespace tsq::test {

class TDesktopFontOverride {
public:
  explicit TDesktopFontOverride(const std::string& font) {
    GtkSettings* settings = gtk_settings_get_default();
    g_object_get(settings, "gtk-font-name", &previous_, nullptr);
    gtk_settings_set_string_property(settings, "gtk-font-name", font.c_str(), "test");
  }
  ~TDesktopFontOverride() {
    gtk_settings_set_string_property(gtk_settings_get_default(), "gtk-font-name", previous_, "test");
    g_free(previous_);
  }
  TDesktopFontOverride(const TDesktopFontOverride&) = delete;
  TDesktopFontOverride& operator=(const TDesktopFontOverride&) = delete;

private:
  gchar* previous_ = nullptr;
};

}  // namespace tsq::test
