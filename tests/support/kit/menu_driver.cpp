#include "tests/support/kit/menu_driver.h"

#include <gtk/gtk.h>

#include <vector>

#include "kit/application.h"
#include "kit/control.h"
#include "kit/form.h"
#include "kit/main_menu.h"
#include "kit/menu.h"
#include "kit/mnemonic.h"
#include "kit/popup_menu.h"
#include "kit/shortcut.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "kit/widget_search.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/synthetic_events.h"

namespace tsq {
namespace {

// Checks that a user could reach the entry as GTK shows it.
void CheckChoosable(GtkWidget* widget, const std::string& caption, const std::string& path) {
  if (widget == nullptr) throw EInputDriver("menu entry \"" + caption + "\" of \"" + path + "\" is not shown");
  if (!gtk_widget_get_visible(widget))
    throw EInputDriver("menu entry \"" + caption + "\" of \"" + path + "\" is hidden");
  if (!gtk_widget_is_sensitive(widget))
    throw EInputDriver("menu entry \"" + caption + "\" of \"" + path + "\" is disabled");
}

void ActivateInShell(GtkWidget* entry) {
  // What GTK does when the user releases the button over an entry: the menus close, then the
  // entry is activated.
  GtkWidget* shell = gtk_widget_get_parent(entry);
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(shell), entry, TRUE);
}

void PutClickPart(GdkWindow* window, GdkEventType type, unsigned button) {
  TSyntheticPointer pointer;
  pointer.x = pointer.y = 2;
  if (type == GDK_BUTTON_RELEASE) pointer.state = ButtonDownMask(button);
  PutButtonEvent(window, type, pointer, button);
}

bool IsPlainButton(GtkWidget* widget) { return GTK_IS_BUTTON(widget) && !GTK_IS_TOGGLE_BUTTON(widget); }
bool IsToggleButton(GtkWidget* widget) { return GTK_IS_BUTTON(widget) && GTK_IS_TOGGLE_BUTTON(widget); }

GtkWidget* ButtonInside(GtkWidget* widget, bool wantArrow) {
  return FindDescendant(widget, wantArrow ? IsToggleButton : IsPlainButton);
}

void CheckToolButton(TToolButton& button) {
  GtkWidget* widget = button.Handle();
  if (!gtk_widget_get_mapped(widget)) throw EInputDriver("tool button \"" + button.Name() + "\" is not shown");
  if (!gtk_widget_is_sensitive(widget)) throw EInputDriver("tool button \"" + button.Name() + "\" is disabled");
}

// The GTK menu item in a mirror menu whose label is the caption.
GtkWidget* MirrorEntry(GtkWidget* menu, const std::string& caption) {
  std::string label = GtkMnemonicText(caption);
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(it->data));
    if (GTK_IS_LABEL(child) && label == gtk_label_get_label(GTK_LABEL(child))) found = GTK_WIDGET(it->data);
  }
  g_list_free(children);
  return found;
}

// Lets idle work run as it would between a user's key presses: GTK takes a changed shortcut
// into its window's key table from an idle callback. Bounded, since an idle handler of the
// program may ask to run again forever.
void LetIdleWorkRun() {
  for (int i = 0; i < 100 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// Chooses the entry at the caption path in a menu of copied entries and their sub-menus.
void ChooseInMirror(GtkWidget* menu, const std::string& path) {
  GtkWidget* entry = nullptr;
  for (const std::string& caption : SplitMenuPath(path)) {
    if (entry != nullptr) menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(entry));
    entry = menu != nullptr ? MirrorEntry(menu, caption) : nullptr;
    if (entry == nullptr) throw EInputDriver("no menu entry \"" + caption + "\" on the way to \"" + path + "\"");
    CheckChoosable(entry, caption, path);
  }
  ActivateInShell(entry);
}

void FindToggle(GtkWidget* widget, gpointer data) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) *static_cast<GtkWidget**>(data) = widget;
}

GtkWidget* OverflowMenu(TToolBar& bar) {
  GList* menus = gtk_menu_get_for_attach_widget(bar.Handle());
  return menus != nullptr ? GTK_WIDGET(menus->data) : nullptr;
}

}  // namespace

void TMenuDriver::Choose(TForm& form, const std::string& path) {
  if (form.Menu() == nullptr) throw EInputDriver("form \"" + form.Name() + "\" has no main menu");
  if (!form.Visible()) throw EInputDriver("form \"" + form.Name() + "\" is not shown");
  Choose(*form.Menu(), path);
}

void TMenuDriver::Choose(TMenu& menu, const std::string& path) {
  TMenuItem* item = menu.Items();
  for (const std::string& caption : SplitMenuPath(path)) {
    item = item->Find(caption);
    if (item == nullptr) throw EInputDriver("no menu entry \"" + caption + "\" on the way to \"" + path + "\"");
    CheckChoosable(item->HandleAllocated() ? item->Handle() : nullptr, caption, path);
  }
  if (item->IsLine() || item->Count() > 0) throw EInputDriver("\"" + path + "\" is no entry that can be chosen");
  ActivateInShell(item->Handle());
}

TPopupMenu& TMenuDriver::OpenContextMenu(TControl& control) {
  TPopupMenu* menu = control.PopupMenu();
  if (menu == nullptr) throw EInputDriver("control \"" + control.Name() + "\" has no context menu");
  TInputDriver::Click(control, TMouseButton::mbRight);
  if (!test::ProcessUntil([&] { return menu->IsShown(); }))
    throw EInputDriver("the right click on \"" + control.Name() + "\" was lost: its context menu did not open");
  return *menu;
}

void TMenuDriver::ChoosePopup(TPopupMenu& menu, const std::string& path) {
  if (!menu.IsShown()) throw EInputDriver("the context menu \"" + menu.Name() + "\" is not open");
  Choose(menu, path);
}

void TMenuDriver::PressShortCut(TControl& control, const std::string& shortCut) {
  TShortCut keys = TextToShortCut(shortCut);
  LetIdleWorkRun();
  // With Shift held a letter arrives as its capital, as from a keyboard.
  uint32_t key = keys.Shift.Contains(TShiftStateEnum::ssShift) ? gdk_keyval_to_upper(keys.Key) : keys.Key;
  TInputDriver::PressKey(control, key, keys.Shift);
}

void TMenuDriver::ClickToolButton(TToolButton& button) {
  CheckToolButton(button);
  GtkWidget* inner = ButtonInside(button.Handle(), false);
  if (inner == nullptr) inner = ButtonInside(button.Handle(), true);  // a check button
  if (inner == nullptr) throw EInputDriver("tool button \"" + button.Name() + "\" cannot be pressed");
  // A GTK button counts a click only when the pointer entered it before the press.
  GdkWindow* window = GTK_BUTTON(inner)->event_window;
  PutCrossingEvent(window, GDK_ENTER_NOTIFY, TSyntheticPointer{});
  PutClickPart(window, GDK_BUTTON_PRESS, 1);
  PutClickPart(window, GDK_BUTTON_RELEASE, 1);
  PutCrossingEvent(window, GDK_LEAVE_NOTIFY, TSyntheticPointer{});
  Application().ProcessMessages();
}

void TMenuDriver::OpenToolButtonMenu(TToolButton& button) {
  CheckToolButton(button);
  GtkWidget* menu = button.DropdownHandle();
  GtkWidget* arrow = ButtonInside(button.Handle(), true);
  if (menu == nullptr || arrow == nullptr)
    throw EInputDriver("tool button \"" + button.Name() + "\" has no drop-down menu");
  // The keyboard's way of pressing the arrow: GTK presses it, and the menu drops down.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(arrow), FALSE);
  gtk_widget_activate(arrow);
  if (!test::ProcessUntil([&] { return gtk_widget_get_mapped(menu); }))
    throw EInputDriver("the press on the arrow of \"" + button.Name() + "\" was lost: its menu did not drop down");
}

void TMenuDriver::ChooseToolButtonMenu(TToolButton& button, const std::string& path) {
  GtkWidget* menu = button.DropdownHandle();
  if (menu == nullptr || !gtk_widget_get_mapped(menu))
    throw EInputDriver("the drop-down menu of \"" + button.Name() + "\" is not open");
  ChooseInMirror(menu, path);
}

bool TMenuDriver::ToolButtonMenuShown(TToolButton& button) {
  GtkWidget* menu = button.DropdownHandle();
  return menu != nullptr && gtk_widget_get_mapped(menu);
}

}  // namespace tsq

namespace tsq {

GtkWidget* TMenuDriver::ToolBarOverflowArrow(TToolBar& bar) {
  // The arrow is the bar's own child beside its tool items.
  GtkWidget* arrow = nullptr;
  gtk_container_forall(GTK_CONTAINER(bar.Handle()), FindToggle, &arrow);
  return arrow != nullptr && gtk_widget_get_mapped(arrow) ? arrow : nullptr;
}

void TMenuDriver::OpenToolBarOverflow(TToolBar& bar) {
  GtkWidget* arrow = ToolBarOverflowArrow(bar);
  if (arrow == nullptr) throw EInputDriver("the tool bar shows no overflow arrow");
  // The keyboard's way of pressing it: GTK presses it, and the menu drops down.
  gtk_widget_activate(arrow);
  if (!test::ProcessUntil([&] {
        GtkWidget* menu = OverflowMenu(bar);
        return menu != nullptr && gtk_widget_get_mapped(menu);
      }))
    throw EInputDriver("the press on the tool bar's overflow arrow was lost: its menu did not drop down");
}

void TMenuDriver::ChooseToolBarOverflow(TToolBar& bar, const std::string& path) {
  GtkWidget* menu = OverflowMenu(bar);
  if (menu == nullptr || !gtk_widget_get_mapped(menu)) throw EInputDriver("the tool bar's overflow menu is not open");
  ChooseInMirror(menu, path);
}

std::vector<std::string> TMenuDriver::ToolBarOverflowTexts(TToolBar& bar) {
  GtkWidget* menu = OverflowMenu(bar);
  if (menu == nullptr || !gtk_widget_get_mapped(menu)) throw EInputDriver("the tool bar's overflow menu is not open");
  std::vector<std::string> texts;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* it = children; it != nullptr; it = it->next) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(it->data)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(it->data));
    texts.emplace_back(GTK_IS_LABEL(child) ? gtk_label_get_text(GTK_LABEL(child)) : "");
  }
  g_list_free(children);
  return texts;
}

}  // namespace tsq
