/*
 * Checks at compile time that the header's key constants equal GDK's symbols: one that differs
 * stops the build here, and nothing is left to run.
 */
#include "kit/key_codes.h"

#include <gdk/gdkkeysyms.h>

namespace tsq {

static_assert(kKeyLeft == GDK_Left && kKeyUp == GDK_Up && kKeyRight == GDK_Right && kKeyDown == GDK_Down);
static_assert(kKeyPadLeft == GDK_KP_Left && kKeyPadUp == GDK_KP_Up && kKeyPadRight == GDK_KP_Right &&
              kKeyPadDown == GDK_KP_Down);
static_assert(kKeyReturn == GDK_Return && kKeyPadEnter == GDK_KP_Enter && kKeySpace == GDK_space);
static_assert(kKeyF10 == GDK_F10 && kKeyMenu == GDK_Menu);
static_assert(kKeyPageUp == GDK_Page_Up && kKeyPageDown == GDK_Page_Down && kKeyHome == GDK_Home && kKeyEnd == GDK_End);

}  // namespace tsq
