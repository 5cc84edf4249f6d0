#pragma once
// The input driver's menu parts, for tests that drive forms as a user would: choosing menu
// entries by their caption path, opening context menus and pressing shortcuts, all through GTK
// (the events a user's keys and clicks make, or GTK's own way of choosing an entry).
#include <string>

#include "foundation/exception.h"

namespace tsq {

class TControl;
class TForm;
class TMenu;
class TMenuItem;
class TPopupMenu;
class TToolButton;

TSQ_DECLARE_EXCEPTION(EMenuDriver, Exception);

// Chooses the entry at the path of captions, "&" included ("&File/&Save Project"), in the
// form's main menu or in a menu. Raises EMenuDriver when an entry of the path is missing, or
// GTK shows it hidden or disabled, so that a user could not choose it.
void ChooseMenuEntry(TForm& form, const std::string& path);
void ChooseMenuEntry(TMenu& menu, const std::string& path);

// Right-clicks the control (at its middle) and waits until its context menu is open;
// EMenuDriver when the control has none or it did not open.
TPopupMenu& OpenContextMenu(TControl& control);
// Chooses an entry of an open context menu by its caption path.
void ChoosePopupEntry(TPopupMenu& menu, const std::string& path);

// Presses a key with modifiers ("Ctrl+Shift+S", "Alt+F", "S") on the form's window, as key
// events through the X server that GTK handles like a user's.
void PressShortCut(TForm& form, const std::string& shortCut);

// Presses a tool button as a click does; EMenuDriver when GTK shows it disabled or hidden.
void ClickToolButton(TToolButton& button);
// Opens a drop-down tool button's menu with its arrow and waits until it shows.
void OpenToolButtonMenu(TToolButton& button);
// The menu that a drop-down tool button shows, while it is open; chooses by caption path.
void ChooseToolButtonMenuEntry(TToolButton& button, const std::string& path);

}  // namespace tsq
