/*
 * Creates the menu entries, lines, buttons and dividers of the main window. Each is constructed
 * with the form as its owner, then attached to its parent entry or tool bar.
 */
#include "ui/main_form_builders.h"

#include "kit/menu_item.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"

namespace tsq {

namespace main_form_builders {

TMenuItem* AddEntry(TMainForm& form, TMenuItem* parent, const char* name, const char* caption, THandler handler,
                    const char* shortCut, const char* stock) {
  auto* entry = new TMenuItem(&form);
  if (name != nullptr) entry->SetName(name);
  entry->SetCaption(caption);
  if (shortCut != nullptr) entry->SetShortCut(shortCut);
  if (stock != nullptr) entry->SetStockImage(stock);
  // The handler is copied but the form is held by reference, so the form must outlive the entry.
  // Entries without a handler, such as "&Filter", only hold a sub-menu.
  if (handler != nullptr) entry->SetOnClick([&form, handler](TComponent* sender) { (form.*handler)(sender); });
  parent->Add(entry);
  return entry;
}

void AddLine(TMainForm& form, TMenuItem* parent) { AddEntry(form, parent, nullptr, "-"); }

TToolButton* AddButton(TMainForm& form, TToolBar* bar, const char* name, TMenuItem* entry, const char* hint) {
  auto* button = new TToolButton(&form);
  button->SetName(name);
  button->SetHint(hint);
  // The entry must exist already, so menus are built before the buttons that use them.
  button->SetMenuItem(entry);
  button->SetToolBar(bar);
  return button;
}

void AddDivider(TMainForm& form, TToolBar* bar, const char* name) {
  auto* divider = new TToolButton(&form);
  divider->SetName(name);
  divider->SetStyle(TToolButtonStyle::tbsDivider);
  divider->SetToolBar(bar);
}

}  // namespace main_form_builders

}  // namespace tsq
