// The main window's items: adding them from the item table, their node windows, the active
// window with its settings form and the enabled state of the item commands.
#include <algorithm>
#include <vector>

#include "foundation/exceptions.h"
#include "items/buffered_item.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "items/texture_item.h"
#include "kit/check_box.h"
#include "kit/dialog_service.h"
#include "kit/file_dialog.h"
#include "kit/menu_item.h"
#include "kit/tool_button.h"
#include "kit/window_focus.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/item_infos.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/settings_form.h"

namespace tsq {
namespace {

// The preview window follows the active item unless its view is locked on one.
bool PreviewFollowsActive() {
  return RenderForm != nullptr && (RenderForm->LockViewCb() == nullptr || !RenderForm->LockViewCb()->Checked());
}

}  // namespace

void TMainForm::TexRgbMIClick(TComponent* sender) {
  auto* entry = dynamic_cast<TMenuItem*>(sender);
  if (entry == nullptr) throw EInvalidOperation("the sender is no menu entry");
  const auto* info = reinterpret_cast<const TItemInfo*>(entry->Tag());
  if (info == nullptr) throw Exception("no item info assigned");
  AddItem(*info);
}

void TMainForm::NewTextureBtClick(TComponent* sender) {
  if (auto* button = dynamic_cast<TToolButton*>(sender)) button->CheckMenuDropdown();
}

TItem* TMainForm::AddItem(const TItemInfo& info) {
  std::string pictureFile;
  if (info.Kind == kItemInfoKindTexture && !RunOpenPictureDialog(pictureFile)) return nullptr;
  modified_ = true;
  TItem* item = ItemList().AddItem(*info.ItemClass);
  if (info.Kind != kItemInfoKindTexture) return item;
  try {
    if (auto* texture = dynamic_cast<TTextureItem*>(item)) texture->LoadFromFile(pictureFile, info.Format);
  } catch (const std::exception&) {
    // The removal closes the item's node window as well.
    ItemList().Remove(item);
    return nullptr;
  }
  return item;
}

TItemControl* TMainForm::CreateItemControl(TItem* item) {
  if (item == nullptr) throw Exception("unable to create item control: no item assigned");
  const TItemInfo* info = FindItemInfo(item);
  if (info == nullptr || info->ControlClass == nullptr) return nullptr;
  TItemControl* control = info->ControlClass(itemControlPanel_, item);
  control->SetOnClose([this](TComponent* sender, TCloseAction& action) { ItemControlClose(sender, action); });
  control->SetOnActivate([this](TComponent* sender) { ItemControlActivate(sender); });
  control->SetOnRename([this](TComponent* sender) { ItemControlRename(sender); });
  control->Show();
  openNodeWindows_.insert(control);
  UpdateCanvasStop();
  return control;
}

// The canvas is a Tab stop of its own only while it holds no node window: a container that takes
// the focus keeps Tab from reaching its children. Empty, it takes the focus and shows it, so that
// the focus has a visible place after the last window was deleted.
void TMainForm::UpdateCanvasStop() {
  if (itemControlPanel_ != nullptr) itemControlPanel_->SetCanFocus(openNodeWindows_.empty());
}

// The node window after `from` on the canvas, in the order Tab visits them (with `from` nullptr,
// the first). Windows on their way out do not count.
TItemControl* TMainForm::NodeWindowAfter(const TItemControl* from) const {
  const int count = itemControlPanel_->ControlCount();
  int i = 0;
  if (from != nullptr) {
    const int index = itemControlPanel_->IndexOfControl(*from);
    if (index < 0) return nullptr;
    i = index + 1;
  }
  // The next one is found in a step or two: a walk of the canvas from its start would cost a
  // visit to every window for each one deleted.
  for (; i < count; ++i)
    if (auto* window = dynamic_cast<TItemControl*>(itemControlPanel_->Controls(i)); window && !window->Closing())
      return window;
  return nullptr;
}

// The last node window before `from` that is not on its way out (with `from` not on the canvas,
// the last of all); nullptr for none.
TItemControl* TMainForm::NodeWindowBefore(const TItemControl& from) const {
  const int index = itemControlPanel_->IndexOfControl(from);
  for (int i = (index >= 0 ? index : itemControlPanel_->ControlCount()) - 1; i >= 0; --i)
    if (auto* window = dynamic_cast<TItemControl*>(itemControlPanel_->Controls(i)); window && !window->Closing())
      return window;
  return nullptr;
}

// A deleted window that had the focus hands it to the next window, or the one before when it
// was the last, or to the canvas when none is left: the keyboard goes on where the user was.
void TMainForm::PassFocusFrom(TItemControl& leaving) {
  TItemControl* next = NodeWindowAfter(&leaving);
  if (next == nullptr) next = NodeWindowBefore(leaving);
  if (next != nullptr)
    next->SetFocus();
  else
    itemControlPanel_->SetFocus();
}

// A window made later lies above the ones before it: made in the order the items' windows were
// stacked, they lie as they did when the project was saved. A few are made at once, the rest a
// batch a turn of the main loop, so that the GUI answers while thousands are made.
void TMainForm::CreateItemControls() {
  std::vector<TItem*> items;
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) items.push_back(ItemList().GetItem(i));
  std::stable_sort(items.begin(), items.end(), [](TItem* a, TItem* b) { return a->Stacking() < b->Stacking(); });
  windowQueue_.Start(std::move(items));
}

void TMainForm::ActivateItemControl(TItemControl* control) {
  if (control == activeItemControl_) return;
  activeItemControl_ = control;
  if (activeSettingsForm_ != nullptr) {
    activeSettingsForm_->SetItem(nullptr);
    activeSettingsForm_->Hide();
    activeSettingsForm_ = nullptr;
  }
  TItem* item = control != nullptr ? control->Item() : nullptr;
  if (const TItemInfo* info = FindItemInfo(item); info != nullptr && info->SettingsForm != nullptr) {
    if (TSettingsForm* form = info->SettingsForm()) {
      activeSettingsForm_ = form;
      form->SetItem(item);
      form->SetParent(settingsPanel_);
      form->SetAlign(TAlign::alNone);  // placed by FitSettingsForm
      form->Show();
    }
  }
  FitSettingsForm();
  // A new window may lie past the canvas's edges, and the settings just docked may have made it
  // lower: the canvas scrolls to it once it has been laid out.
  if (control != nullptr) itemControlPanel_->ScrollInView(*control);
  if (PreviewFollowsActive()) RenderForm->SetItem(item);
  UpdateCommands();
}

// The tool buttons follow their menu entries by themselves.
void TMainForm::UpdateCommands() {
  TItem* item = activeItemControl_ != nullptr ? activeItemControl_->Item() : nullptr;
  renameItemMI_->SetEnabled(item != nullptr);
  deleteItemMI_->SetEnabled(item != nullptr);
  loadTextureMI_->SetEnabled(dynamic_cast<TTextureItem*>(item) != nullptr);
  saveTextureMI_->SetEnabled(dynamic_cast<TItem2D*>(item) != nullptr);
  updateTextureMI_->SetEnabled(dynamic_cast<TBufferedItem*>(item) != nullptr);
}

void TMainForm::ItemListChanged(TItem* item, TChangeAction action) {
  if (action == caCreate) {
    item->AddStatusChangedHandler(StatusHandler());
    if (auto* item3D = dynamic_cast<TItem3D*>(item))
      item3D->AddSceneChangedHandler(TSceneChangedEvent(this, &TMainForm::ItemSceneChanged));
    if (auto* texture = dynamic_cast<TTextureItem*>(item)) texture->SetOnLoadFailed(&ShowTextureLoadFailure);
    if (loading_) return;
    TItemControl* control = CreateItemControl(item);
    // Docking a settings form, fitting the window to it and scrolling the canvas for every item
    // of a project took the GUI thread longer than a frame per item: only the last one's counts.
    if (ItemList().Loading())
      activeAfterLoad_ = item;
    else
      ActivateItemControl(control);
  } else {
    if (item == activeAfterLoad_) activeAfterLoad_ = nullptr;
    windowQueue_.Forget(item);
    item->RemoveStatusChangedHandler(StatusHandler());
    if (auto* item3D = dynamic_cast<TItem3D*>(item))
      item3D->RemoveSceneChangedHandler(TSceneChangedEvent(this, &TMainForm::ItemSceneChanged));
  }
}

void TMainForm::ItemListLoadEnded() {
  const TItem* item = activeAfterLoad_;
  activeAfterLoad_ = nullptr;
  if (TItemControl* control = ItemControlOf(item)) ActivateItemControl(control);
}

TItemControl* TMainForm::ItemControlOf(const TItem* item) const {
  if (item == nullptr || itemControlPanel_ == nullptr) return nullptr;
  for (int i = 0; i < itemControlPanel_->ControlCount(); ++i) {
    auto* control = dynamic_cast<TItemControl*>(itemControlPanel_->Controls(i));
    if (control != nullptr && control->Item() == item) return control;
  }
  return nullptr;
}

void TMainForm::ShowTextureLoadFailure(TTextureItem&, const std::string& reason) {
  DialogService().MessageDlg("Error", "unable to load texture: " + reason, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// Emptying the list at close changes the statuses of the items it takes away: that is no change
// of the project.
void TMainForm::ItemStatusChanged(TItem*, TItemStatus, TItemStatus) {
  if (!closing_) modified_ = true;
}

void TMainForm::ItemControlActivate(TComponent* sender) {
  auto* control = dynamic_cast<TItemControl*>(sender);
  if (control == nullptr) throw EInvalidOperation("the sender is no node window");
  ActivateItemControl(control);
}

// A renamed item changes the stored project.
void TMainForm::ItemControlRename(TComponent*) { modified_ = true; }

void TMainForm::ItemSceneChanged(TItem*) { modified_ = true; }

void TMainForm::ItemControlClose(TComponent* sender, TCloseAction& closeAction) {
  auto* control = dynamic_cast<TItemControl*>(sender);
  if (control == nullptr) return;
  openNodeWindows_.erase(control);
  UpdateCanvasStop();
  if (HoldsWindowFocus(*control)) PassFocusFrom(*control);
  TItem* item = control->Item();
  if (control == activeItemControl_) {
    if (RenderForm != nullptr) RenderForm->SetItem(nullptr);
    ActivateItemControl(nullptr);
  } else if (RenderForm != nullptr && item != nullptr && RenderForm->Item() == item) {
    RenderForm->SetItem(nullptr);
  }
  control->SetItem(nullptr);
  // An item that the list has taken out already is on its way out and is not touched.
  if (item != nullptr && ItemList().IndexOf(item) >= 0) {
    ItemList().Remove(item);
    // An item with no consumers goes without any status change: the deletion itself must count,
    // or closing the program would drop it without asking.
    modified_ = true;
  }
  closeAction = TCloseAction::caFree;
}

void TMainForm::RenameItemMIClick(TComponent*) {
  if (activeItemControl_ != nullptr) activeItemControl_->Rename();
}

void TMainForm::LoadTextureMIClick(TComponent*) {
  if (activeItemControl_ != nullptr) activeItemControl_->LoadTexture();
}

void TMainForm::SaveTextureMIClick(TComponent*) {
  if (activeItemControl_ != nullptr) activeItemControl_->SaveTexture();
}

void TMainForm::UpdateTextureMIClick(TComponent*) {
  if (activeItemControl_ != nullptr) activeItemControl_->UpdateTexture();
}

void TMainForm::DeleteItemMIClick(TComponent*) {
  if (activeItemControl_ != nullptr) activeItemControl_->Close();
}

void TMainForm::DeleteAllItemsMIClick(TComponent*) {
  if (ItemList().GetCount() > 0) modified_ = true;
  ItemList().Clear();
}

void TMainForm::PreviewMIClick(TComponent*) {
  if (RenderForm != nullptr) RenderForm->Show();
}

bool TMainForm::RunOpenPictureDialog(std::string& fileName) {
  if (!openPictureDialog_->Execute()) return false;
  fileName = openPictureDialog_->FileName();
  return true;
}

bool TMainForm::ExecutePictureOpenDialog(std::string& fileName) { return RunOpenPictureDialog(fileName); }

}  // namespace tsq
