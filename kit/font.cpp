/*
 * Holds a font's attributes, reports through onChange_ when a setter brings a different value, and
 * builds a Pango description.
 */
#include "kit/font.h"

#include <cstdlib>

namespace tsq {

void TFont::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

void TFont::SetSize(int points) {
  if (points == size_) return;
  size_ = points;
  Changed();
}

// Turns pixels at 96 per inch into points at 72; adding 48 rounds to nearest: 13 gives 984 / 96 =
// 10. The sign is dropped.
void TFont::SetHeight(int pixels) { SetSize((std::abs(pixels) * 72 + 48) / 96); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

std::string TFont::PangoDescription() const {
  if (IsDefault()) return {};
  std::string text = name_.empty() ? std::string("Sans") : name_;
  // Pango expects family, style words and size in this order.
  if (style_.Contains(TFontStyle::fsBold)) text += " Bold";
  if (style_.Contains(TFontStyle::fsItalic)) text += " Italic";
  if (size_ > 0) text += " " + std::to_string(size_);
  return text;
}

void TFont::Changed() {
  if (onChange_) onChange_();
}

}  // namespace tsq
