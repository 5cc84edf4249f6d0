#pragma once
// The input driver's menu parts, for tests that drive forms as a user would: choosing menu
// entries by their caption path, opening context menus and drop-down menus, pressing shortcuts
// and tool buttons, all through GTK (the events a user's keys and clicks make, or GTK's own way
// of choosing an entry). Faults a user would meet (an entry missing, hidden or disabled) raise
// EInputDriver.
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

#include "tests/support/kit/input_driver.h"

namespace tsq {

class TForm;
class TMenu;
class TPopupMenu;
class TToolBar;
class TToolButton;

class TMenuDriver {
public:
  // Chooses the entry at the path of captions, "&" included ("&File/&Save Project"), in the
  // form's main menu or in a menu, as GTK does when the user releases the button over it.
  static void Choose(TForm& form, const std::string& path);
  static void Choose(TMenu& menu, const std::string& path);

  // Right-clicks the control (at its middle) and waits until its context menu is open.
  static TPopupMenu& OpenContextMenu(TControl& control);
  // Chooses an entry of an open context menu.
  static void ChoosePopup(TPopupMenu& menu, const std::string& path);

  // Presses a key with modifiers ("Ctrl+Shift+S", "Alt+F", "A") on the control's form.
  static void PressShortCut(TControl& control, const std::string& shortCut);

  // Presses a tool button with the pointer.
  static void ClickToolButton(TToolButton& button);
  // Opens a drop-down tool button's menu with its arrow and waits until it shows; then an
  // entry of it is chosen by its caption path.
  static void OpenToolButtonMenu(TToolButton& button);
  static void ChooseToolButtonMenu(TToolButton& button, const std::string& path);
  // Whether the drop-down tool button's menu is open now.
  static bool ToolButtonMenuShown(TToolButton& button);

  // The arrow that a tool bar too narrow for its buttons shows at its end; nullptr while it
  // is not shown.
  static GtkWidget* ToolBarOverflowArrow(TToolBar& bar);
  // Presses the arrow and waits until the menu of the buttons the bar has no room for shows;
  // then an entry of it is chosen by its caption path.
  static void OpenToolBarOverflow(TToolBar& bar);
  static void ChooseToolBarOverflow(TToolBar& bar, const std::string& path);
  // The texts of the open overflow menu's entries, in order ("" for an entry without one).
  static std::vector<std::string> ToolBarOverflowTexts(TToolBar& bar);
};

}  // namespace tsq
