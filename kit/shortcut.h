#pragma once
// Keyboard shortcuts of menu entries: a GDK key value with the modifiers held, written and read
// as the text the menus show ("Ctrl+Shift+S", "Ctrl+Delete", "F5").
#include <cstdint>
#include <string>

#include "kit/control_events.h"

namespace tsq {

struct TShortCut {
  uint32_t Key = 0;  // GDK key value; letters in lower case
  TShiftState Shift;

  bool Empty() const { return Key == 0; }
  bool operator==(const TShortCut&) const = default;
};

// Raises EConvertError for a text that names no key or an unknown modifier; "" is no shortcut.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut shortCut);

// GDK modifier mask of the shortcut's shift state (Ctrl, Shift, Alt only).
unsigned ShortCutModifiers(TShortCut shortCut);

}  // namespace tsq
