#pragma once
// The small builders of the main window's stored layout, shared by the files that lay out its
// menus and tool bar.
#include "ui/main_form.h"

namespace tsq::main_form_builders {

using THandler = void (TMainForm::*)(TComponent*);

// A menu entry under parent; a nullptr name leaves it unnamed and the caption "-" makes a line.
TMenuItem* AddEntry(TMainForm& form, TMenuItem* parent, const char* name, const char* caption,
                    THandler handler = nullptr, const char* shortCut = nullptr, const char* stock = nullptr);
void AddLine(TMainForm& form, TMenuItem* parent);
// A button at the right end of the bar, tied to entry.
TToolButton* AddButton(TMainForm& form, TToolBar* bar, const char* name, TMenuItem* entry, const char* hint);
void AddDivider(TMainForm& form, TToolBar* bar, const char* name);

}  // namespace tsq::main_form_builders
