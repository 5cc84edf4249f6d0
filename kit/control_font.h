#pragma once
// The font of a control's text: family, size in points, colour and style. A change tells the
// control, which applies it to its widget.
#include <functional>
#include <string>

#include "foundation/enum_set.h"
#include "kit/color.h"

namespace tsq {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TEnumSet<TFontStyle>;

class TControlFont {
public:
  // Empty name and size 0 keep the theme's family and size.
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  int Size() const { return size_; }
  void SetSize(int points);
  // Height in pixels at 96 dpi, read as a negative number so that it cannot be taken for a size
  // in points; SetHeight takes either sign. Stored as a size in points.
  int Height() const { return -size_ * 96 / 72; }
  void SetHeight(int pixels);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  bool IsDefault() const { return name_.empty() && size_ == 0 && style_.Empty(); }
  // The Pango description ("Monospace Bold 10"); empty when the theme's font stays.
  std::string PangoDescription() const;

  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
  void Changed();

  std::string name_;
  int size_ = 0;
  TColor color_ = clDefault;
  TFontStyles style_;
  std::function<void()> onChange_;
};

}  // namespace tsq
