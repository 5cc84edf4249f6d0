/*
 * Checks the two text conversions behind menus without opening a window: captions into GTK
 * mnemonic labels and plain shown text, and shortcut texts into a key with modifiers and back.
 * Each test runs a table of cases and names the failing input in its message.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "kit/mnemonic.h"
#include "kit/shortcut.h"

namespace tsq::test {
namespace {

TEST(MenuTextTest, CaptionsTurnIntoGtkMnemonicsAndShownText) {
  struct Case {
    const char* caption;
    const char* gtk;
    const char* shown;
  };
  // A single "&" marks the next character and turns into "_", a double one stands for a literal
  // "&", and a literal "_" is doubled because GTK would take it for a mark. In "&&&x" the first
  // two give "&" and the third marks the x, hence "&_x". A lone "&" at the end is dropped.
  for (const Case& c : {Case{"&File", "_File", "File"}, Case{"S&ave Project As ...", "S_ave Project As ...", "Save Project As ..."},
                        Case{"Save && Load", "Save & Load", "Save & Load"}, Case{"snake_case", "snake__case", "snake_case"},
                        Case{"&&&x", "&_x", "&x"}, Case{"trailing&", "trailing", "trailing"}, Case{"&?", "_?", "?"}}) {
    EXPECT_EQ(GtkMnemonicText(c.caption), c.gtk) << c.caption;
    EXPECT_EQ(StripMnemonic(c.caption), c.shown) << c.caption;
  }
}

TEST(MenuTextTest, ShortcutTextsParseAndPrint) {
  using S = TShiftStateEnum;
  struct Case {
    const char* text;
    uint32_t key;
    TShiftState shift;
    const char* printed;
  };
  // Parsing accepts modifiers in either order, letters in either case and both "Delete" and "Del",
  // while printing has one form for each shortcut. So "Shift+Ctrl+s" comes back as "Ctrl+Shift+S".
  // In "Ctrl++" the last plus is the key itself.
  for (const Case& c : {Case{"Ctrl+Shift+S", GDK_s, {S::ssCtrl, S::ssShift}, "Ctrl+Shift+S"},
                        Case{"Shift+Ctrl+s", GDK_s, {S::ssCtrl, S::ssShift}, "Ctrl+Shift+S"},
                        Case{"Ctrl+Delete", GDK_Delete, {S::ssCtrl}, "Ctrl+Del"},
                        Case{"Ctrl+Del", GDK_Delete, {S::ssCtrl}, "Ctrl+Del"}, Case{"Ctrl+N", GDK_n, {S::ssCtrl}, "Ctrl+N"},
                        Case{"Alt+F", GDK_f, {S::ssAlt}, "Alt+F"}, Case{"F5", GDK_F5, {}, "F5"},
                        Case{"Ctrl++", GDK_plus, {S::ssCtrl}, "Ctrl++"}, Case{"Enter", GDK_Return, {}, "Enter"}}) {
    TShortCut shortCut = TextToShortCut(c.text);
    EXPECT_EQ(shortCut.Key, c.key) << c.text;
    EXPECT_EQ(shortCut.Shift, c.shift) << c.text;
    EXPECT_EQ(ShortCutToText(shortCut), c.printed) << c.text;
  }
  EXPECT_TRUE(TextToShortCut("").Empty());
  EXPECT_EQ(ShortCutToText({}), "");
  // In turn: no key after the plus, an unknown key, an unknown modifier, and modifiers with no
  // key.
  for (const char* bad : {"Ctrl+", "Ctrl+Nothing", "Hyper+S", "Ctrl+Shift"})
    EXPECT_THROW(TextToShortCut(bad), EConvertError) << bad;
}

}  // namespace
}  // namespace tsq::test
