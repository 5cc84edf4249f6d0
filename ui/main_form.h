#pragma once
// The main window: it holds the project. Its menus and tool bar add items, open, save and reset
// projects, load presets, load, save and recompute textures, rename and delete items. Its client
// area is the canvas of node windows; below it a panel docks the settings form of the active
// item. It keeps the project's file name and whether the project has unsaved changes, asks to
// save before the project is replaced or the program ends, and drives the preview window from
// the idle loop. GUI thread only.
#include <string>
#include <unordered_set>

#include "gl/bitmap_file_type.h"
#include "items/item.h"
#include "items/item_list.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "ui/item_control_host.h"
#include "ui/node_window_queue.h"

namespace tsq {

class TApplicationProperties;
class TItemControl;
class TItemControlPanel;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPaintBox;
class TPanel;
class TSaveDialog;
class TScrollBox;
class TSettingsForm;
class TTextureItem;
class TToolBar;
class TToolButton;
struct TItemInfo;

// The address the donation picture opens.
extern const char* const kDonationUrl;

class TMainForm : public TForm, public IItemControlHost {
public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {}
  ~TMainForm() override;

  static void BuildLayout(TMainForm& form);

  // Makes an item from a row of the item table; nullptr when the picture dialog was cancelled
  // or the picture could not be started loading.
  TItem* AddItem(const TItemInfo& info);
  // The shown node window of `item`; nullptr when its class has no window.
  TItemControl* CreateItemControl(TItem* item);
  void ActivateItemControl(TItemControl* control);

  // True when the project may be replaced: nothing to save, saved, or the user said No.
  bool AskSaveChanges();
  void NewProject();
  void LoadPreset(int index);
  void OpenProject();
  // The project in the file replaces the open one, as when it is chosen in "Open Project".
  void OpenProjectFile(const std::string& fileName);
  // Whether node windows of the project just opened are still to be made (a batch a turn of the
  // main loop); the project is fully shown once none are.
  bool NodeWindowsPending() const { return windowQueue_.Pending(); }
  // How many turns of the main loop have made node windows of opened projects.
  int NodeWindowTurns() const { return windowQueue_.Turns(); }
  void SaveProject();
  // True when the project was saved.
  bool SaveProjectAs();

  bool ExecutePictureOpenDialog(std::string& fileName) override;
  bool ExecuteSaveTextureDialog(std::string& fileName, TglBitmapFileType& fileType) override;

  bool Modified() const { return modified_; }
  const std::string& FileName() const { return fileName_; }
  TItemControlPanel* ItemControlPanel() const { return itemControlPanel_; }
  TItemControl* ActiveItemControl() const { return activeItemControl_; }
  // How often the settings have been fitted to the window since it was made: each fit docks a
  // form, resizes the window and lays it out again, which a project's load does once.
  int SettingsFitCount() const { return settingsFitCount_; }
  TSettingsForm* ActiveSettingsForm() const { return activeSettingsForm_; }
  // Where the active settings form is docked; it scrolls a form taller than the room it has.
  TScrollBox* SettingsPanel() const { return settingsPanel_; }
  TToolBar* ToolBar() const { return toolBar_; }
  // Docks the settings forms in the settings panel in idle time, once they exist: the program
  // makes them after this window has appeared.
  void PrepareSettingsFormsWhenIdle();

  // Handlers bound by the stored layout.
  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  void FormClose(TComponent* sender, TCloseAction& action);
  void FormDestroy(TComponent* sender);
  void ApplicationPropertiesIdle(TComponent* sender, bool& done);
  void TexRgbMIClick(TComponent* sender);
  void NewTextureBtClick(TComponent* sender);
  void PresetColormapMIClick(TComponent* sender);
  void NewProjectMIClick(TComponent* sender);
  void OpenProjectMIClick(TComponent* sender);
  void SaveProjectMIClick(TComponent* sender);
  void SaveProjectAsMIClick(TComponent* sender);
  void ExitMIClick(TComponent* sender);
  void RenameItemMIClick(TComponent* sender);
  void LoadTextureMIClick(TComponent* sender);
  void SaveTextureMIClick(TComponent* sender);
  void UpdateTextureMIClick(TComponent* sender);
  void DeleteItemMIClick(TComponent* sender);
  void DeleteAllItemsMIClick(TComponent* sender);
  void PreviewMIClick(TComponent* sender);
  void DonateImgClick(TComponent* sender);
  // Bound on every node window.
  void ItemControlClose(TComponent* sender, TCloseAction& closeAction);
  void ItemControlActivate(TComponent* sender);

protected:
  // Fits the settings again to every size the window gets.
  void Resize() override;

private:
  static void BuildMenu(TMainForm& form);
  static void BuildToolBar(TMainForm& form);
  // The add entries and buttons of the filters, generators, custom shader and 3D preview items.
  static void BuildItemMenus(TMainForm& form, TMenuItem* addItem);
  static void AddFilterGeneratorButtons(TMainForm& form);
  static void AddPreviewButton(TMainForm& form);
  static void AddCustomShaderButton(TMainForm& form);
  void ItemListChanged(TItem* item, TChangeAction action);
  void ItemListLoadEnded();
  void ItemStatusChanged(TItem* item, TItemStatus newStatus, TItemStatus oldStatus);
  void ItemControlRename(TComponent* sender);
  // An edit of a 3D item's scene or view, which changes the stored project like a rename.
  void ItemSceneChanged(TItem* item);
  // Tells the user of a picture that a texture item could not load.
  static void ShowTextureLoadFailure(TTextureItem& item, const std::string& reason);
  void UpdateCommands();
  // Gives a settings form docked anew the room it needs; see the definition.
  void FitSettingsForm();
  // Idle, once after the window first shows: docks the next settings form that is not docked
  // yet, hidden; done once every form is.
  void PrepareSettingsFormIdle(bool& done);
  void PlaceBesidePreview();
  // Gives the settings panel the height room and places the docked form in it.
  void PlaceSettingsForm(int room);
  // The room the docked form gets in a window of that height.
  int SettingsRoom(int windowHeight) const;
  int SettingsOverhead() const;
  int DockedFormHeight() const;
  void CreateItemControls();
  // The canvas's own Tab stop, and where the focus goes after a deleted window; see the
  // definitions.
  void UpdateCanvasStop();
  TItemControl* NodeWindowAfter(const TItemControl* from) const;
  TItemControl* NodeWindowBefore(const TItemControl& from) const;
  void PassFocusFrom(TItemControl& leaving);
  // The node window of the item on the canvas, or nullptr.
  TItemControl* ItemControlOf(const TItem* item) const;
  // Empties the list after a preset failed to load.
  void DropHalfLoadedItems() noexcept;
  // Takes the picture's file name on OK.
  bool RunOpenPictureDialog(std::string& fileName);
  void SaveTo(const std::string& fileName);
  TItemListChangeEvent ListHandler() { return TItemListChangeEvent(this, &TMainForm::ItemListChanged); }
  TItemListLoadEndEvent LoadEndHandler() { return TItemListLoadEndEvent(this, &TMainForm::ItemListLoadEnded); }
  TStatusChangedEvent StatusHandler() { return TStatusChangedEvent(this, &TMainForm::ItemStatusChanged); }

  bool modified_ = false;
  // The user let the project go and the window closes: no request asks about the project again.
  bool closing_ = false;
  bool loading_ = false;
  bool listening_ = false;
  std::string fileName_;
  TItemControlPanel* itemControlPanel_ = nullptr;  // owned by the form
  // The node windows made and not yet closed. A closed one stays on the canvas until it is freed
  // later: counting these keeps a close from walking past every window closed before it.
  std::unordered_set<const TItemControl*> openNodeWindows_;
  TItemControl* activeItemControl_ = nullptr;
  // The item a loading list made last: its window becomes the active one when the load ends.
  TItem* activeAfterLoad_ = nullptr;
  // The node windows of an opened project that are still to be made.
  TNodeWindowQueue windowQueue_{[this](TItem* item) { CreateItemControl(item); }};
  TSettingsForm* activeSettingsForm_ = nullptr;
  // The window's height and top before it grew for a tall settings form; height -1 when it did not.
  int heightBeforeFit_ = -1;
  int topBeforeFit_ = 0;
  // The height the settings were last fitted to; another one is a size the program did not ask for.
  int fittedHeight_ = -1;
  int settingsFitCount_ = 0;
  IItemControlHost* previousHost_ = nullptr;
  int prepareSettingsIdleId_ = 0;  // 0: not started or finished
  bool settingsFormsPrepared_ = false;
  // Places the pair again once the window manager has framed the preview.
  TFrameExtentsWatch previewFrameWatch_;

  // Controls and components of the stored layout, owned by the form.
  TMainMenu* mainMenu_ = nullptr;
  TPanel* menuLeftPanel_ = nullptr;
  TToolBar* toolBar_ = nullptr;
  TPaintBox* donateImg_ = nullptr;
  TPanel* settingsWrapperPanel_ = nullptr;
  TScrollBox* settingsPanel_ = nullptr;
  TApplicationProperties* applicationProperties_ = nullptr;
  TOpenDialog* openPictureDialog_ = nullptr;
  TSaveDialog* savePictureDialog_ = nullptr;
  TOpenDialog* openProjectDlg_ = nullptr;
  TSaveDialog* saveProjectDlg_ = nullptr;
  TMenuItem* texMI_ = nullptr;
  TMenuItem* renameItemMI_ = nullptr;
  TMenuItem* loadTextureMI_ = nullptr;
  TMenuItem* saveTextureMI_ = nullptr;
  TMenuItem* updateTextureMI_ = nullptr;
  TMenuItem* deleteItemMI_ = nullptr;
};

extern TMainForm* MainForm;

}  // namespace tsq
