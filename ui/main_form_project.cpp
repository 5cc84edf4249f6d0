// The main window's life and its project: creation, placing, the idle drawing, closing, and the
// commands that replace, open and save the project.
#include <sys/stat.h>

#include "foundation/logger.h"
#include "foundation/vfs_manager.h"
#include "foundation/vfs_stream_handle.h"
#include "kit/application.h"
#include "kit/browser.h"
#include "kit/file_dialog.h"
#include "kit/menu_item.h"
#include "kit/message_dialog.h"
#include "kit/screen.h"
#include "kit/input_block.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/item_infos.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/settings_form.h"
#include "ui/window_pair_placement.h"

namespace tsq {
namespace {

const char* const kPresetFiles[] = {
    "data\\presets\\colormap.tsqp",
    "data\\presets\\heightmap.tsqp",
    "data\\presets\\heightmap_ex.tsqp",
};

// By the save dialog's 1-based filter index.
TglBitmapFileType SaveTextureFileType(int filterIndex) {
  static const TglBitmapFileType types[] = {ftPNG, ftBMP, ftJPEG, ftTGA, ftDDS, ftRAW};
  if (filterIndex < 1 || filterIndex > 6) return ftPNG;
  return types[filterIndex - 1];
}

bool FileExists(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0;
}

}  // namespace

TMainForm::~TMainForm() {
  if (listening_) FormDestroy(this);
}

void TMainForm::FormCreate(TComponent*) {
  TMenuItem* texture = texMI_;
  for (int row = 0; row < texture->Count(); ++row)
    texture->Items(row)->SetTag(reinterpret_cast<std::intptr_t>(&ItemInfos()[static_cast<size_t>(row)]));
  itemControlPanel_ = new TItemControlPanel(nullptr);
  itemControlPanel_->SetName("ItemControlPanel");
  itemControlPanel_->SetParent(this);
  itemControlPanel_->SetAlign(TAlign::alClient);
  UpdateCanvasStop();
  ItemList().AddChangeHandler(ListHandler());
  ItemList().AddLoadEndHandler(LoadEndHandler());
  listening_ = true;
  previousHost_ = SetItemControlHost(this);
  loading_ = false;
  // Forced to run in full once: no settings form, every item command disabled.
  activeItemControl_ = reinterpret_cast<TItemControl*>(this);
  ActivateItemControl(nullptr);
}

// See PlaceWindowPair for the rules.
void TMainForm::PlaceBesidePreview() {
  const bool preview = RenderForm != nullptr && RenderForm->Visible();
  TWindowPairRequest request;
  request.workArea = PrimaryWorkArea();
  // The preview window is shown first, so the window manager has framed it by now; the main
  // window gets the same frame.
  request.frame = FrameExtentsOf(preview ? static_cast<TForm&>(*RenderForm) : *this);
  request.mainWidth = Width();
  request.height = Height();
  request.preview = preview;
  if (preview) {
    request.previewWidth = RenderForm->Width();
    request.previewNarrowest = RenderForm->NarrowestWidth();
  }
  const TWindowPair pair = PlaceWindowPair(request);
  SetBounds(pair.main.Left, pair.main.Top, pair.main.Width, pair.main.Height);
  if (preview) RenderForm->SetBounds(pair.preview.Left, pair.preview.Top, pair.preview.Width, pair.preview.Height);
}

void TMainForm::FormShow(TComponent*) {
  PlaceBesidePreview();
  // The preview is shown a moment before, and the window manager may not have framed it yet:
  // the pair is placed again once its frame is known. The watch goes with this window, so that
  // a late (or never coming) answer finds no window gone.
  previewFrameWatch_ = {};
  if (RenderForm != nullptr && RenderForm->Visible())
    previewFrameWatch_ = WhenFrameExtentsKnown(*RenderForm, [this] { PlaceBesidePreview(); });
  PrepareSettingsFormsWhenIdle();
}

void TMainForm::PrepareSettingsFormsWhenIdle() {
  if (SettingsForm == nullptr || settingsFormsPrepared_ || prepareSettingsIdleId_ != 0) return;
  prepareSettingsIdleId_ = Application().AddOnIdleHandler([this](TComponent*, bool& done) { PrepareSettingsFormIdle(done); });
}

void TMainForm::ApplicationPropertiesIdle(TComponent*, bool& done) {
  if (RenderForm == nullptr) return;
  RenderForm->Render();
  // The preview window wakes the idle handlers whenever it has a frame to draw.
  done = !RenderForm->FramePending();
}

// Once the user has let the project go, the close is under way for good: a second request (Ctrl+Q
// pressed twice, or Ctrl+Q and the close button), which the emptying holds and hands on when it
// has ended, or which comes while the program shuts down, finds nothing to ask about. Asking
// again would offer to save the emptied project over the file the user had just saved.
void TMainForm::FormClose(TComponent*, TCloseAction& action) {
  if (closing_) {
    action = TCloseAction::caNone;
    return;
  }
  if (!AskSaveChanges()) {
    action = TCloseAction::caNone;
    return;
  }
  closing_ = true;
  ActivateItemControl(nullptr);
  {
    TInputBlock block;
    ItemList().Clear();
  }
  // The items' last status changes belong to the project that was let go, not to a new change.
  modified_ = false;
}

void TMainForm::FormDestroy(TComponent*) {
  if (!listening_) return;
  listening_ = false;
  windowQueue_.Cancel();
  previewFrameWatch_ = {};
  if (prepareSettingsIdleId_ != 0) Application().RemoveOnIdleHandler(prepareSettingsIdleId_);
  prepareSettingsIdleId_ = 0;
  ItemList().RemoveChangeHandler(ListHandler());
  ItemList().RemoveLoadEndHandler(LoadEndHandler());
  activeAfterLoad_ = nullptr;
  if (ItemControlHost() == this) SetItemControlHost(previousHost_);
  activeItemControl_ = nullptr;
  delete itemControlPanel_;
  itemControlPanel_ = nullptr;
}

void TMainForm::DonateImgClick(TComponent*) { OpenURL(kDonationUrl); }

bool TMainForm::AskSaveChanges() {
  if (!modified_) return true;
  const TModalResult answer = MessageDlg("Save Changes?", "Do you want to save the current project?",
                                         TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  // A project that was not saved after all (save-as cancelled, or the save failed) must stay.
  try {
    SaveProject();
  } catch (const std::exception& e) {
    Application().HandleException(e);
    return false;
  }
  return !modified_;
}

void TMainForm::NewProject() {
  if (!AskSaveChanges()) return;
  fileName_.clear();
  TInputBlock block;
  ItemList().Clear();
  // Emptying the list takes sources away from items that are still there (the list goes last
  // first, and an item may take one added after it): their changes belong to the old project.
  modified_ = false;
}

void TMainForm::LoadPreset(int index) {
  if (!AskSaveChanges()) return;
  loading_ = true;
  try {
    TInputBlock block;
    ItemList().Clear();
    IStreamHandlePtr handle;
    if (index >= 0 && index < 3 && VfsManager().ReadFile(kPresetFiles[index], handle))
      ItemList().LoadFromStream(*HandleToStream(handle));
    CreateItemControls();
  } catch (...) {
    // What a failed preset made is only part of its graph, without windows: nothing of it
    // stays, the project is empty, and the toolkit's handler shows the error.
    DropHalfLoadedItems();
    fileName_.clear();
    modified_ = false;
    loading_ = false;
    throw;
  }
  fileName_.clear();
  modified_ = false;
  loading_ = false;
}

void TMainForm::DropHalfLoadedItems() noexcept {
  try {
    ActivateItemControl(nullptr);
    TInputBlock block;
    ItemList().Clear();
  } catch (const std::exception& e) {
    // The load's own error is the one to show; this one only goes to the log.
    Logger().ErrorException(this, "unable to drop a failed preset: ", &e);
  } catch (...) {
    Logger().ErrorException(this, "unable to drop a failed preset: ", nullptr);
  }
}

void TMainForm::OpenProject() {
  if (!AskSaveChanges()) return;
  if (!openProjectDlg_->Execute()) return;
  OpenProjectFile(openProjectDlg_->FileName());
}

void TMainForm::OpenProjectFile(const std::string& chosen) {
  // The current project goes only once the chosen file has loaded whole; a broken file leaves it
  // as it was, with its name and its changes, so that it can still be saved.
  const bool wasModified = modified_;
  bool loaded = false;
  loading_ = true;
  try {
    TInputBlock block;
    ItemList().LoadFromFile(chosen);
    loaded = true;
    fileName_ = chosen;
    CreateItemControls();
  } catch (...) {
    loading_ = false;
    // The refused file's items came and went while they were restored, each a change.
    if (!loaded) modified_ = wasModified;
    throw;
  }
  modified_ = false;
  loading_ = false;
}

void TMainForm::SaveTo(const std::string& fileName) {
  TInputBlock block;
  ItemList().SaveToFile(fileName);
}

void TMainForm::SaveProject() {
  if (fileName_.empty()) {
    SaveProjectAs();
    return;
  }
  SaveTo(fileName_);
  modified_ = false;
}

bool TMainForm::SaveProjectAs() {
  // A project that has a file (opened from it or saved to it) is offered under its own name, in
  // its own folder; one without is offered the name last chosen in this dialog.
  if (!fileName_.empty()) saveProjectDlg_->SetFileName(fileName_);
  while (saveProjectDlg_->Execute()) {
    const std::string name = saveProjectDlg_->FileName();
    if (FileExists(name)) {
      const TModalResult answer =
          MessageDlg("File exists", "The file (" + name + ") already exists. Do you want to overwrite it?",
                     TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
      if (answer == mrNo) continue;
      if (answer != mrYes) return false;
    }
    // The project takes the name only once it is saved there: after a failure, "Save Project"
    // still writes to the project's own file.
    SaveTo(name);
    fileName_ = name;
    modified_ = false;
    return true;
  }
  return false;
}

bool TMainForm::ExecuteSaveTextureDialog(std::string& fileName, TglBitmapFileType& fileType) {
  fileName.clear();
  if (!savePictureDialog_->Execute()) return false;
  fileName = savePictureDialog_->FileName();
  fileType = SaveTextureFileType(savePictureDialog_->FilterIndex());
  return true;
}

void TMainForm::NewProjectMIClick(TComponent*) { NewProject(); }

void TMainForm::PresetColormapMIClick(TComponent* sender) {
  if (auto* entry = dynamic_cast<TMenuItem*>(sender)) LoadPreset(static_cast<int>(entry->Tag()));
}

void TMainForm::OpenProjectMIClick(TComponent*) { OpenProject(); }

void TMainForm::SaveProjectMIClick(TComponent*) { SaveProject(); }

void TMainForm::SaveProjectAsMIClick(TComponent*) { SaveProjectAs(); }

void TMainForm::ExitMIClick(TComponent*) { Close(); }

}  // namespace tsq
