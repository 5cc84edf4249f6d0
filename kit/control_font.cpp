/*
 * Setters that meet an equal value return before the change handler runs, so repeating a setting
 * costs the control no new layout of its text.
 */
#include "kit/control_font.h"

#include <cstdlib>

namespace tsq {

void TControlFont::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

void TControlFont::SetSize(int points) {
  if (points == size_) return;
  size_ = points;
  Changed();
}

// Adding 48, half the divisor, rounds to the nearest point: -13 gives (936 + 48) / 96 = 10, which
// Height() reads back as -13.
void TControlFont::SetHeight(int pixels) { SetSize((std::abs(pixels) * 72 + 48) / 96); }

void TControlFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TControlFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

std::string TControlFont::PangoDescription() const {
  if (IsDefault()) return {};
  // A size or style without a family still needs one in the description: size 10 alone gives "Sans
  // 10".
  std::string text = name_.empty() ? std::string("Sans") : name_;
  if (style_.Contains(TFontStyle::fsBold)) text += " Bold";
  if (style_.Contains(TFontStyle::fsItalic)) text += " Italic";
  if (size_ > 0) text += " " + std::to_string(size_);
  return text;
}

void TControlFont::Changed() {
  if (onChange_) onChange_();
}

}  // namespace tsq
