// The main window's stored layout: its panels, menus, tool bar, dialogs and canvas.
#include "ui/main_form.h"

#include "kit/application_properties.h"
#include "kit/canvas.h"
#include "kit/file_dialog.h"
#include "kit/form_layout.h"
#include "kit/image_list.h"
#include "kit/main_menu.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/scroll_box.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "ui/item_info.h"
#include "ui/main_form_builders.h"

namespace tsq {

// Here, beside the layout that the kit finds through the registration below: a program that uses
// the main window links this file, and with it the layout.
TMainForm* MainForm = nullptr;
// DonateImgClick, in another source file, opens this. A const at namespace scope has internal
// linkage by default, so the extern declaration seen beforehand is what lets that file link to it.
const char* const kDonationUrl = "https://tessolit.org/donate";

namespace {

// The starting size only: when the window is shown, PlaceBesidePreview passes its width and height
// to PlaceWindowPair and applies the bounds that come back.
constexpr int kWidth = 652;
constexpr int kHeight = 477;
constexpr int kMenuPanelHeight = 26;
constexpr int kDonateWidth = 100;
constexpr int kSettingsMargin = 8;
// The bytes run blue, green, red: blue 0x20, green 0x80, red 0xE0.
constexpr TColor kDonateColor = 0x2080E0;  // a warm orange (BGR)

// Nothing refers to this object by name. Its constructor does the work during static
// initialization, handing the kit the address of BuildLayout.
const TFormLayoutRegistration<TMainForm> kLayout(&TMainForm::BuildLayout);

const char* const kProjectFilter = "Tessolit Project (*.tsqp)|*.tsqp";
const char* const kOpenPictureFilter =
    "Grafik (*.png;*.bmp;*.jpeg;*.jpg;*.dds;*.tga;*.raw)|*.png;*.bmp;*.jpeg;*.jpg;*.dds;*.tga;*.raw|"
    "Portable Network Graphic (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|"
    "Joint Picture Expert Group (*.jpeg;*.jpg)|*.jpeg;*.jpg|RAW-Image (*.raw)|*.raw|TARGA (*.tga)|*.tga|"
    "Direct Draw Surface (*.dds)|*.dds|Alle Dateien (*.*)|*.*";
// The order of these entries is tied to the table in SaveTextureFileType, which turns the dialog's
// 1-based filter index into a file type. Choosing TARGA gives index 4, and types[3] is ftTGA. An
// entry added or moved here without the same change there saves files in the wrong format; an
// index outside 1 to 6 falls back to PNG.
const char* const kSavePictureFilter =
    "Portable Network Graphic (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|"
    "Joint Picture Expert Group (*.jpeg;*.jpg)|*.jpeg;*.jpg|TARGA (*.tga)|*.tga|"
    "Direct Draw Surface (*.dds)|*.dds|RAW-Image (*.raw)|*.raw";

}  // namespace

namespace {

using namespace main_form_builders;

// Sets no visual parent: panels, the paint box and the tool bar need their own SetParent call,
// while the menu, image list and dialogs go without one.
template <class T>
T* NewNamed(TMainForm& form, const char* name) {
  auto* component = new T(&form);
  component->SetName(name);
  return component;
}

// The fill must come before the text, or it would cover it. It takes its size from the box, not
// from the layout constants, so the whole area is coloured whatever size alignment gives the box.
void PaintDonation(TPaintBox& box) {
  TCanvas& canvas = box.Canvas();
  // The canvas keeps its brush between paints: the clear one of the text below would leave
  // every later paint's background unfilled.
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = kDonateColor;
  canvas.FillRect(Rect(0, 0, box.Width(), box.Height()));
  canvas.Font().Color = clWhite;
  // With a clear brush the letters are drawn straight onto the orange, without a background
  // rectangle of their own.
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.TextOut(24, 5, "Donate");
}

}  // namespace

// The order matters. The image list comes before the menu and tool bar that share it, and
// BuildMenu runs before BuildToolBar, which looks up the finished menu entries. Containers are
// created before the controls parented to them.
void TMainForm::BuildLayout(TMainForm& form) {
  form.SetName("MainForm");
  form.SetCaption("Tessolit");
  // Left and top are passed back unchanged, so this sets the size alone; the position is chosen in
  // FormShow.
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  form.SetColor(clWhite);

  auto* images = NewNamed<TImageList>(form, "MenuImageList");
  form.mainMenu_ = NewNamed<TMainMenu>(form, "MainMenu");
  form.mainMenu_->SetImages(images);
  BuildMenu(form);
  form.SetMenu(form.mainMenu_);

  form.menuLeftPanel_ = NewNamed<TPanel>(form, "MenuLeftPanel");
  form.menuLeftPanel_->SetBounds(0, 0, kWidth, kMenuPanelHeight);
  form.menuLeftPanel_->SetAlign(TAlign::alTop);
  form.menuLeftPanel_->SetBevelOuter(TPanelBevel::bvNone);
  form.menuLeftPanel_->SetBevelInner(TPanelBevel::bvNone);
  form.menuLeftPanel_->SetParent(&form);
  form.donateImg_ = NewNamed<TPaintBox>(form, "DonateImg");
  // The row is split in two: the box starts at 652 - 100 = 552, and the tool bar below gets the
  // 552 pixels to its left. The alignments keep that split when the window changes width.
  form.donateImg_->SetBounds(kWidth - kDonateWidth, 0, kDonateWidth, kMenuPanelHeight);
  form.donateImg_->SetAlign(TAlign::alRight);
  form.donateImg_->SetCursor(TCursor::crHandPoint);
  // The lambda holds the form, not the box, and reads donateImg_ at each paint.
  form.donateImg_->SetOnPaint([&form](TComponent*) { PaintDonation(*form.donateImg_); });
  form.donateImg_->SetOnClick([&form](TComponent* sender) { form.DonateImgClick(sender); });
  form.donateImg_->SetParent(form.menuLeftPanel_);
  form.toolBar_ = NewNamed<TToolBar>(form, "ToolBar");
  form.toolBar_->SetBounds(0, 0, kWidth - kDonateWidth, kMenuPanelHeight);
  form.toolBar_->SetAlign(TAlign::alClient);
  form.toolBar_->SetImages(images);
  form.toolBar_->SetFlat(true);
  form.toolBar_->SetParent(form.menuLeftPanel_);
  BuildToolBar(form);

  form.settingsWrapperPanel_ = NewNamed<TPanel>(form, "SettingsWrapperPanel");
  form.settingsWrapperPanel_->SetAlign(TAlign::alBottom);
  form.settingsWrapperPanel_->SetBorderStyle(TBorderStyle::bsSingle);
  form.settingsWrapperPanel_->SetBevelOuter(TPanelBevel::bvNone);
  form.settingsWrapperPanel_->SetBevelInner(TPanelBevel::bvNone);
  form.settingsWrapperPanel_->SetParent(&form);
  // Its height, and the wrapper's around it, is the room the docked form gets (FitSettingsForm).
  form.settingsPanel_ = NewNamed<TScrollBox>(form, "SettingsPanel");
  // Starts with zero height because no settings form is docked yet.
  form.settingsPanel_->SetBounds(0, 0, kWidth, 0);
  form.settingsPanel_->SetAlign(TAlign::alClient);
  form.settingsPanel_->SetBorderSpacing(kSettingsMargin);
  form.settingsPanel_->SetParent(form.settingsWrapperPanel_);

  form.applicationProperties_ = NewNamed<TApplicationProperties>(form, "ApplicationProperties");
  // The handler draws the preview and sets done to false while another frame is pending, which
  // keeps the idle cycle running.
  form.applicationProperties_->SetOnIdle(
      [&form](TComponent* sender, bool& done) { form.ApplicationPropertiesIdle(sender, done); });
  form.openPictureDialog_ = NewNamed<TOpenDialog>(form, "OpenPictureDialog");
  form.openPictureDialog_->SetFilter(kOpenPictureFilter);
  form.savePictureDialog_ = NewNamed<TSaveDialog>(form, "SavePictureDialog");
  form.savePictureDialog_->SetFilter(kSavePictureFilter);
  form.openProjectDlg_ = NewNamed<TOpenDialog>(form, "OpenProjectDlg");
  form.openProjectDlg_->SetFilter(kProjectFilter);
  form.saveProjectDlg_ = NewNamed<TSaveDialog>(form, "SaveProjectDlg");
  form.saveProjectDlg_->SetFilter(kProjectFilter);

  // FormCreate relies on what was built above: it walks the children of texMI_ and tags them.
  form.SetOnCreate([&form](TComponent* sender) { form.FormCreate(sender); });
  form.SetOnShow([&form](TComponent* sender) { form.FormShow(sender); });
  form.SetOnClose([&form](TComponent* sender, TCloseAction& action) { form.FormClose(sender, action); });
  form.SetOnDestroy([&form](TComponent* sender) { form.FormDestroy(sender); });
}

// The ampersands mark access keys but are also part of the captions by which BuildToolBar finds
// entries, so rewording a caption here means changing the matching path there. Entries kept in
// members are reached directly.
void TMainForm::BuildMenu(TMainForm& f) {
  TMenuItem* root = f.mainMenu_->Items();
  TMenuItem* file = AddEntry(f, root, "FileMI", "&File");
  AddEntry(f, file, "NewProjectMI", "&New Project", &TMainForm::NewProjectMIClick, "Ctrl+N", "gtk-new");
  TMenuItem* presets = AddEntry(f, file, "PresetsMI", "Presets");
  // Same order as kPresetFiles, since the tag set below is the index LoadPreset uses: "Heightmap"
  // gets tag 1 and loads heightmap.tsqp.
  const char* const presetCaptions[] = {"Colormap", "Heightmap", "Heightmap (extended)"};
  for (int tag = 0; tag < 3; ++tag) {
    // The three entries share one handler, which tells them apart by tag, so they need no name.
    TMenuItem* preset = AddEntry(f, presets, nullptr, presetCaptions[tag], &TMainForm::PresetColormapMIClick);
    preset->SetTag(tag);
  }
  AddLine(f, file);
  AddEntry(f, file, "OpenProjectMI", "&Open Project ...", &TMainForm::OpenProjectMIClick, "Ctrl+O", "gtk-open");
  AddEntry(f, file, "SaveProjectMI", "&Save Project", &TMainForm::SaveProjectMIClick, "Ctrl+S", "gtk-save");
  AddEntry(f, file, "SaveProjectAsMI", "S&ave Project As ...", &TMainForm::SaveProjectAsMIClick, "Ctrl+Shift+S",
           "gtk-save-as");
  AddLine(f, file);
  AddEntry(f, file, "ExitMI", "&Exit", &TMainForm::ExitMIClick, "Ctrl+Q", "gtk-quit");

  TMenuItem* items = AddEntry(f, root, "ItemsMI", "&Items");
  TMenuItem* add = AddEntry(f, items, "AddItemMI", "&Add Item");
  f.texMI_ = AddEntry(f, add, "TexMI", "&Texture");
  // The row order must match the start of ItemInfos(): FormCreate tags row n with the address of
  // ItemInfos()[n], so "RGB&A" in row 1 gets the second element.
  const char* const names[] = {"TexRgbMI", "TexRgbaMI", "TexLumMI", "TexLumAlphaMI"};
  const char* const captions[] = {"&RGB", "RGB&A", "&Luminance", "L&uminance Alpha"};
  for (int row = 0; row < 4; ++row) {
    AddEntry(f, f.texMI_, names[row], captions[row], &TMainForm::TexRgbMIClick);
  }
  BuildItemMenus(f, add);
  AddLine(f, items);
  f.renameItemMI_ = AddEntry(f, items, "RenameItemMI", "&Rename", &TMainForm::RenameItemMIClick);
  AddLine(f, items);
  // The nullptr stands in for the shortcut, so that the picture name can follow it.
  f.loadTextureMI_ = AddEntry(f, items, "LoadTextureMI", "&Load Texture", &TMainForm::LoadTextureMIClick, nullptr,
                              "gtk-open");
  f.saveTextureMI_ = AddEntry(f, items, "SaveTextureMI", "&Save Texture", &TMainForm::SaveTextureMIClick, nullptr,
                              "gtk-save");
  f.updateTextureMI_ = AddEntry(f, items, "UpdateTextureMI", "&Update Texture", &TMainForm::UpdateTextureMIClick,
                                nullptr, "gtk-refresh");
  AddLine(f, items);
  f.deleteItemMI_ = AddEntry(f, items, "DeleteItemMI", "&Delete Item", &TMainForm::DeleteItemMIClick, nullptr,
                             "gtk-delete");
  AddEntry(f, items, "DeleteAllItemsMI", "Delete &All Items", &TMainForm::DeleteAllItemsMIClick, "Ctrl+Delete",
           "gtk-clear");

  TMenuItem* view = AddEntry(f, root, "ViewMI", "&View");
  AddEntry(f, view, "PreviewMI", "&Preview", &TMainForm::PreviewMIClick);
  TMenuItem* help = AddEntry(f, root, "HelpMI", "&?");
  AddEntry(f, help, "AboutMI", "&About");
}

// Buttons are built from menu entries, so BuildMenu must have run: texMI_ and the other entry
// members are set there.
void TMainForm::BuildToolBar(TMainForm& f) {
  TMenu& menu = *f.mainMenu_;
  TToolBar* bar = f.toolBar_;
  // The path joins the captions with a slash and repeats them exactly, ampersands and trailing
  // dots included.
  AddButton(f, bar, "NewProjectBt", menu.FindPath("&File/&New Project"), "New Project");
  AddButton(f, bar, "OpenProjectBt", menu.FindPath("&File/&Open Project ..."), "Open Project ...");
  AddButton(f, bar, "SaveProjectBt", menu.FindPath("&File/&Save Project"), "Save Project");
  AddButton(f, bar, "SaveProjectAsBt", menu.FindPath("&File/S&ave Project As ..."), "Save Project As ...");
  AddButton(f, bar, "ExitBt", menu.FindPath("&File/&Exit"), "Exit");
  AddDivider(f, bar, "ToolButton1");
  TToolButton* texture = AddButton(f, bar, "NewTextureBt", f.texMI_, "Add Texture Item");
  // texMI_ is a submenu created with neither handler nor picture, so this button is given its own
  // of each, and the drop-down style suits the four texture kinds beneath it.
  texture->SetStyle(TToolButtonStyle::tbsDropDown);
  texture->SetStockImage("gtk-add");
  texture->SetOnClick([&f](TComponent* sender) { f.NewTextureBtClick(sender); });
  AddFilterGeneratorButtons(f);
  AddDivider(f, bar, "ToolButton2");
  AddButton(f, bar, "LoadTextureBt", f.loadTextureMI_, "Load Texture");
  AddButton(f, bar, "SaveTextureBt", f.saveTextureMI_, "Save Texture");
  AddButton(f, bar, "UpdateTextureBt", f.updateTextureMI_, "Update Texture");
  AddDivider(f, bar, "ToolButton3");
  AddButton(f, bar, "DeleteItemBt", f.deleteItemMI_, "Delete Item");
  AddButton(f, bar, "DeleteAllItemsBt", menu.FindPath("&Items/Delete &All Items"), "Delete All Items");
  AddPreviewButton(f);
  TToolButton* rename = AddButton(f, bar, "RenameItemBt", f.renameItemMI_, "");
  // The Rename entry was added without a picture, so the button names one itself.
  rename->SetStockImage("gtk-edit");
  AddDivider(f, bar, "ToolButton4");
  AddCustomShaderButton(f);
}

}  // namespace tsq
