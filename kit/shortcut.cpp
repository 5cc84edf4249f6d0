/*
 * Converts shortcuts between menu text and a key value with modifier flags. Reading strips the
 * modifier prefixes and takes what is left as the key; writing puts the modifiers first and
 * appends the key's name. Both directions share the two tables below, while ShortCutModifiers
 * tests its flags one by one, so a new modifier has to be added there too.
 */
#include "kit/shortcut.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include <array>
#include <cctype>
#include <string_view>

#include "foundation/exception.h"

namespace tsq {
namespace {

struct Modifier {
  std::string_view name;
  TShiftStateEnum flag;
};
// The order here is the order of writing: "shift+ctrl+s" is read and comes back as "Ctrl+Shift+S".
constexpr std::array kModifiers{Modifier{"Ctrl", TShiftStateEnum::ssCtrl}, Modifier{"Shift", TShiftStateEnum::ssShift},
                                Modifier{"Alt", TShiftStateEnum::ssAlt}};

// The short names menus show, and the GDK names they stand for.
struct KeyName {
  std::string_view text;
  std::string_view gdkName;
};
constexpr std::array kKeyNames{
    KeyName{"Del", "Delete"},     KeyName{"Ins", "Insert"},     KeyName{"Esc", "Escape"},
    KeyName{"Enter", "Return"},   KeyName{"BkSp", "BackSpace"}, KeyName{"PgUp", "Page_Up"},
    KeyName{"PgDn", "Page_Down"}, KeyName{"Space", "space"},
};

bool StartsWithModifier(std::string_view text, std::string_view name) {
  // The size test also keeps the index in range; a bare "Ctrl" is no prefix and is looked up as a
  // key.
  if (text.size() <= name.size() || text[name.size()] != '+') return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

uint32_t KeyFromText(std::string_view text) {
  // "S" and "s" give the same key; Shift comes from its prefix alone.
  if (text.size() == 1) return gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<unsigned char>(text[0])));
  std::string gdkName(text);
  // Unlike modifiers, these names must match in case.
  for (const KeyName& name : kKeyNames)
    if (name.text == text) gdkName = name.gdkName;
  guint key = gdk_keyval_from_name(gdkName.c_str());
  // GDK answers an unknown name with GDK_VoidSymbol; the 0 makes TextToShortCut raise.
  return key == GDK_VoidSymbol ? 0 : key;
}

std::string KeyToText(uint32_t key) {
  gunichar character = gdk_keyval_to_unicode(gdk_keyval_to_upper(key));
  // A space fails this test and is written by name, as "Space".
  if (character > ' ' && character < 0x7F) return std::string(1, static_cast<char>(character));
  const char* gdkName = gdk_keyval_name(key);
  if (gdkName == nullptr) return {};
  for (const KeyName& name : kKeyNames)
    if (name.gdkName == gdkName) return std::string(name.text);
  return gdkName;
}

}  // namespace

TShortCut TextToShortCut(const std::string& text) {
  TShortCut result;
  std::string_view rest = text;
  if (rest.empty()) return result;
  // Starts over after each hit, so prefixes may come in any order; "Ctrl++" leaves "+" as the key.
  for (bool found = true; found;) {
    found = false;
    for (const Modifier& modifier : kModifiers) {
      if (!StartsWithModifier(rest, modifier.name)) continue;
      result.Shift.Include(modifier.flag);
      rest.remove_prefix(modifier.name.size() + 1);
      found = true;
    }
  }
  result.Key = KeyFromText(rest);
  if (result.Key == 0) throw EConvertError("invalid shortcut: \"" + text + "\"");
  return result;
}

std::string ShortCutToText(TShortCut shortCut) {
  if (shortCut.Empty()) return {};
  std::string text;
  for (const Modifier& modifier : kModifiers)
    if (shortCut.Shift.Contains(modifier.flag)) text += std::string(modifier.name) + "+";
  return text + KeyToText(shortCut.Key);
}

unsigned ShortCutModifiers(TShortCut shortCut) {
  unsigned mask = 0;
  if (shortCut.Shift.Contains(TShiftStateEnum::ssCtrl)) mask |= GDK_CONTROL_MASK;
  if (shortCut.Shift.Contains(TShiftStateEnum::ssShift)) mask |= GDK_SHIFT_MASK;
  if (shortCut.Shift.Contains(TShiftStateEnum::ssAlt)) mask |= GDK_MOD1_MASK;
  return mask;
}

}  // namespace tsq
