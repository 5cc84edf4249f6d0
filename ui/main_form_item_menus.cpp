// The main window's add entries and buttons after the textures: the "&Filter" and "&Generator"
// sub-menus, "Custom" and "&Preview", each entry carrying its row of the item table as its Tag.
#include <cstdint>

#include "kit/main_menu.h"
#include "kit/menu_item.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "ui/item_info_rows.h"
#include "ui/item_infos.h"
#include "ui/main_form.h"
#include "ui/main_form_builders.h"

namespace tsq {
namespace {

using namespace main_form_builders;

struct TAddEntry {
  const char* Name;
  const char* Caption;
};

// Position is the only link to the item table: entry i gets row kFirstFilterRow + i, so "&Levels"
// at index 2 adds the item of row 6.
constexpr TAddEntry kFilterEntries[] = {
    {"FilterHueSatMI", "&Hue / Saturation"},
    {"FilterBrightContMI", "&Brightness / Contrast"},
    {"FilterLevelsMI", "&Levels"},
};

// Keeps the order of AppendGeneratorRows: "B&lend" at index 3 gets row 7 + 3 = 10. Its mnemonic is
// the second letter because "&Blur" in the same sub-menu uses the first.
constexpr TAddEntry kGeneratorEntries[] = {
    {"GenMonochromaticMI", "&Monochromatic"},
    {"GenNoiseDetectionMI", "&Noise Detection"},
    {"GenBlurMI", "&Blur"},
    {"GenBlendMI", "B&lend"},
    {"GenMergeMI", "M&erge"},
    {"GenNormalMapMI", "N&ormal Map"},
    {"GenNormalMapMergeMI", "N&ormal Map Merge"},
};

// One click handler serves every row entry: TexRgbMIClick turns the Tag back into a TItemInfo
// pointer and adds an item from it.
TMenuItem* AddRowEntry(TMainForm& form, TMenuItem* parent, const TAddEntry& entry, int row) {
  TMenuItem* item = AddEntry(form, parent, entry.Name, entry.Caption, &TMainForm::TexRgbMIClick);
  // A row number past the table makes at() throw here, while the menu is built, instead of leaving
  // a bad pointer for a later click.
  item->SetTag(reinterpret_cast<std::intptr_t>(&ItemInfos().at(static_cast<size_t>(row))));
  return item;
}

// N comes from the array itself, so a longer table needs no count changed here, only a matching
// row in the item table.
template <size_t N>
void AddRowEntries(TMainForm& form, TMenuItem* parent, const TAddEntry (&entries)[N], int firstRow) {
  for (size_t i = 0; i < N; ++i) AddRowEntry(form, parent, entries[i], firstRow + static_cast<int>(i));
}

// The path is made of captions, ampersands included, so a caption changed in the menu must be
// changed in the calls below as well.
TMenuItem* AddItemEntry(TMainForm& form, const char* caption) {
  return form.Menu()->FindPath(std::string("&Items/&Add Item/") + caption);
}

TToolButton* AddDropDownButton(TMainForm& form, const char* name, const char* subMenu, const char* hint,
                               const char* stock) {
  TToolButton* button = AddButton(form, form.ToolBar(), name, AddItemEntry(form, subMenu), hint);
  button->SetStyle(TToolButtonStyle::tbsDropDown);
  button->SetStockImage(stock);
  // The sub-menu's own entry has no handler, so a click on the button goes to NewTextureBtClick,
  // which asks the button to drop its menu.
  button->SetOnClick([&form](TComponent* sender) { form.NewTextureBtClick(sender); });
  return button;
}

}  // namespace

void TMainForm::BuildItemMenus(TMainForm& form, TMenuItem* addItem) {
  AddRowEntries(form, AddEntry(form, addItem, "FilterMI", "&Filter"), kFilterEntries, kFirstFilterRow);
  AddRowEntries(form, AddEntry(form, addItem, "GeneratorMI", "&Generator"), kGeneratorEntries, kFirstGeneratorRow);
  // "Custom" has no mnemonic of its own.
  AddRowEntry(form, addItem, {"CustomShaderMI", "Custom"}, kCustomShaderRow);
  // This caption is also the path by which AddPreviewButton finds the entry, so BuildItemMenus has
  // to run before the buttons are added.
  AddRowEntry(form, addItem, {"NewPreviewMI", "&Preview"}, kPreviewRow);
}

void TMainForm::AddFilterGeneratorButtons(TMainForm& form) {
  AddDropDownButton(form, "NewFilterBt", "&Filter", "Add Filter Item", "gtk-select-color");
  AddDropDownButton(form, "NewGeneratorBt", "&Generator", "Add Generator Item", "gtk-execute");
}

// The entry adds an item directly and has no sub-menu, so the button keeps its plain style.
void TMainForm::AddPreviewButton(TMainForm& form) {
  AddButton(form, form.ToolBar(), "NewPreviewBt", AddItemEntry(form, "&Preview"), "Add 3D Preview")
      ->SetStockImage("gtk-zoom-fit");
}

void TMainForm::AddCustomShaderButton(TMainForm& form) {
  AddButton(form, form.ToolBar(), "NewCustomShaderBt", AddItemEntry(form, "Custom"), "Add Custom Shader Item")
      ->SetStockImage("gtk-properties");
}

}  // namespace tsq
