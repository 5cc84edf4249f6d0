/*
 * Keeps a tree of menu entries and, once widgets are asked for, a matching tree of GTK widgets.
 * Settings live in fields, so the setters work with or without a widget: CreateWidget builds one
 * from the fields, and later setters update or replace it. Insert and Remove change the tree and
 * bring widgets and shortcuts into line with it. GTK's activate signal ends in Click, whether the
 * user chose the entry or pressed its shortcut.
 */
#include "kit/menu_item.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/image_list.h"
#include "kit/mnemonic.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

void ActivateCallback(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<TMenuItem*>(data);
  GuardCallback([&] { item->Click(); });
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // The list is moved out first, so a handler that calls RemoveFreeHandler meets an empty list and
  // does not disturb this loop.
  std::vector<ChangeHandler> freeHandlers = std::move(freeHandlers_);
  for (ChangeHandler& entry : freeHandlers) entry.handler(this);
  // Sub-entries are freed by their owners; here they only lose their parent, and their widgets
  // leave the sub-menu before it goes, so that they can be put into another one.
  for (TMenuItem* child : items_) {
    DetachChildWidget(*child);
    child->parent_ = nullptr;
  }
  items_.clear();
  if (parent_ != nullptr) parent_->Remove(this);
  DestroyWidget();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return items_[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) throw EArgumentNil("item");
  // Walking up from here finds item when it is this entry or one of its ancestors; accepting it
  // would close a loop that Menu() could never leave.
  for (TMenuItem* p = this; p != nullptr; p = p->parent_)
    if (p == item) throw EInvalidOperation("a menu entry cannot be its own sub-entry");
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  if (index < 0 || index > Count()) throw EOutOfRange(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  if (shell_ != nullptr || widget_ != nullptr) PlaceChild(*item);
  item->ApplyAcceleratorsBelow();
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) return;
  DetachChildWidget(*item);
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  // Runs after the parent is cleared: Menu() now gives null, so item and the entries below it give
  // up their shortcuts.
  item->ApplyAcceleratorsBelow();
  // An entry without sub-entries is one that can be chosen again.
  if (items_.empty() && widget_ != nullptr && shell_ != nullptr) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), nullptr);
    g_object_unref(shell_);
    shell_ = nullptr;
  }
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* item : items_)
    if (item->caption_ == caption) return item;
  return nullptr;
}

IMenuOfEntries* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->rootOf_;
}

// The menu calls this twice: from its constructor without a shell, which only records the menu,
// and from Handle with the shell, which brings in widgets and shortcuts. The root takes no
// reference to the shell, so DestroyWidget leaves it alone.
void TMenuItem::SetRootOf(IMenuOfEntries* menu, GtkWidget* shell) {
  rootOf_ = menu;
  shell_ = shell;
  if (shell_ == nullptr) return;
  for (TMenuItem* child : items_) PlaceChild(*child);
  ApplyAcceleratorsBelow();
}

void TMenuItem::SetCaption(std::string caption) {
  if (caption == caption_) return;
  bool wasLine = IsLine();
  caption_ = std::move(caption);
  if (widget_ != nullptr) {
    // A separator and a labelled entry are different GTK widgets, so going from "-" to "&Open"
    // needs a new one, while "&Open" to "&Close" only changes the label.
    if (wasLine != IsLine())
      RecreateWidget();
    else
      ApplyLabel();
  }
  Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (shortCut == shortCut_) return;
  shortCut_ = shortCut;
  ApplyAccelerator();
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (widget_ != nullptr) gtk_widget_set_sensitive(widget_, enabled_);
  Changed();
}

void TMenuItem::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (widget_ != nullptr) gtk_widget_set_visible(widget_, visible_);
  Changed();
}

void TMenuItem::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  // An entry with a picture and one without use different GTK widget classes, so the widget is
  // replaced rather than updated.
  if (widget_ != nullptr) RecreateWidget();
  Changed();
}

void TMenuItem::ImagesChanged() {
  if (widget_ != nullptr && imageIndex_ >= 0) RecreateWidget();
  for (TMenuItem* child : items_) child->ImagesChanged();
}

GtkWidget* TMenuItem::NewPictureWidget() const {
  IMenuOfEntries* menu = Menu();
  TImageList* images = menu != nullptr ? menu->Images() : nullptr;
  // An index outside the list falls through to the stock image: with 3 pictures, 2 shows the last
  // one and 3 falls through.
  if (images != nullptr && imageIndex_ >= 0 && imageIndex_ < images->Count())
    return gtk_image_new_from_pixbuf(images->Picture(imageIndex_));
  if (!stockImage_.empty()) return gtk_image_new_from_stock(stockImage_.c_str(), GTK_ICON_SIZE_MENU);
  return nullptr;
}

void TMenuItem::SetStockImage(std::string stockId) {
  if (stockId == stockImage_) return;
  stockImage_ = std::move(stockId);
  if (widget_ != nullptr) RecreateWidget();
  Changed();
}

void TMenuItem::Click() {
  // TMenuMirror calls Click directly, so the disabled state is checked here and not left to GTK's
  // insensitive widget.
  if (!enabled_) return;
  if (onClick_) onClick_(this);
}

int TMenuItem::AddChangeHandler(TNotifyEvent handler) {
  int id = nextChangeId_++;
  changeHandlers_.push_back({id, std::move(handler)});
  return id;
}

void TMenuItem::RemoveChangeHandler(int id) {
  std::erase_if(changeHandlers_, [id](const ChangeHandler& entry) { return entry.id == id; });
}

int TMenuItem::AddFreeHandler(TNotifyEvent handler) {
  int id = nextChangeId_++;
  freeHandlers_.push_back({id, std::move(handler)});
  return id;
}

void TMenuItem::RemoveFreeHandler(int id) {
  std::erase_if(freeHandlers_, [id](const ChangeHandler& entry) { return entry.id == id; });
}

void TMenuItem::Changed() {
  std::vector<ChangeHandler> handlers = changeHandlers_;  // a handler may remove itself
  for (ChangeHandler& entry : handlers) entry.handler(this);
}

GtkWidget* TMenuItem::Handle() {
  if (widget_ == nullptr) CreateWidget();
  return widget_;
}

void TMenuItem::CreateWidget() {
  InitializeWidgetSet();
  GtkWidget* widget;
  GtkWidget* image = IsLine() ? nullptr : NewPictureWidget();
  if (IsLine()) {
    widget = gtk_separator_menu_item_new();
  } else if (image != nullptr) {
    widget = gtk_image_menu_item_new_with_mnemonic("");
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(widget), image);
    // The desktop's setting may hide menu pictures; ours are part of the entry.
    gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget), TRUE);
  } else {
    widget = gtk_menu_item_new_with_mnemonic("");
  }
  // With a reference of its own, the widget survives being taken out of a shell, which moving
  // entries between parents relies on.
  widget_ = GTK_WIDGET(g_object_ref_sink(widget));
  ApplyLabel();
  gtk_widget_set_sensitive(widget_, enabled_);
  gtk_widget_set_visible(widget_, visible_);
  g_signal_connect(widget_, "activate", G_CALLBACK(ActivateCallback), this);
  if (!items_.empty()) {
    EnsureShell();
    for (TMenuItem* child : items_) PlaceChild(*child);
  }
  ApplyAccelerator();
}

void TMenuItem::DestroyWidget() {
  if (accelGroup_ != nullptr) RemoveAccelerator();
  if (widget_ != nullptr) {
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
    widget_ = nullptr;
  }
  if (shell_ != nullptr && rootOf_ == nullptr) {
    g_object_unref(shell_);
    shell_ = nullptr;
  }
}

void TMenuItem::RecreateWidget() {
  // The new widget takes the old one's place in the parent's shell.
  GtkWidget* container = widget_ != nullptr ? gtk_widget_get_parent(widget_) : nullptr;
  // Destroying the widget also takes down its sub-menu and whatever is in it, so the children's
  // widgets step out first; CreateWidget puts them into the new sub-menu.
  for (TMenuItem* child : items_) DetachChildWidget(*child);
  DestroyWidget();
  CreateWidget();
  if (container != nullptr && parent_ != nullptr) {
    // The shell holds the widgets in the order of items_, so the index in the parent is also the
    // position in the shell.
    gtk_menu_shell_insert(GTK_MENU_SHELL(container), widget_, parent_->IndexOf(this));
  }
}

void TMenuItem::ApplyLabel() {
  if (IsLine()) return;
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget_));
  if (GTK_IS_LABEL(label)) gtk_label_set_text_with_mnemonic(GTK_LABEL(label), GtkMnemonicText(caption_).c_str());
}

void TMenuItem::ApplyAccelerator() {
  if (widget_ == nullptr) return;
  if (accelGroup_ != nullptr) {
    RemoveAccelerator();
  }
  IMenuOfEntries* menu = Menu();
  if (menu == nullptr || shortCut_.Empty() || IsLine()) return;
  // SetShortCut has overwritten shortCut_ by the time it calls here, so the registered key is kept
  // apart: changing Ctrl+S to Ctrl+O first removes Ctrl+S, then adds Ctrl+O. The entry's own
  // reference keeps the group valid for that removal even when the menu has released its own.
  accelGroup_ = GTK_ACCEL_GROUP(g_object_ref(menu->AccelGroup()));
  accelerator_ = shortCut_;
  gtk_widget_add_accelerator(widget_, "activate", accelGroup_, accelerator_.Key,
                             static_cast<GdkModifierType>(ShortCutModifiers(accelerator_)), GTK_ACCEL_VISIBLE);
}

void TMenuItem::RemoveAccelerator() {
  gtk_widget_remove_accelerator(widget_, accelGroup_, accelerator_.Key,
                                static_cast<GdkModifierType>(ShortCutModifiers(accelerator_)));
  g_object_unref(accelGroup_);
  accelGroup_ = nullptr;
}

// The group is found through the root, so a change of parent can alter it for the whole subtree.
void TMenuItem::ApplyAcceleratorsBelow() {
  ApplyAccelerator();
  for (TMenuItem* child : items_) child->ApplyAcceleratorsBelow();
}

void TMenuItem::EnsureShell() {
  if (shell_ != nullptr) return;
  shell_ = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), shell_);
}

// Asking for the child's handle may build its widget, which places that child's own sub-entries in
// turn, so one call brings up a whole branch. A widget in another shell is removed first, since
// GTK allows one parent at a time. The root gets its shell from the menu and never makes one.
void TMenuItem::PlaceChild(TMenuItem& child) {
  if (rootOf_ == nullptr) EnsureShell();
  GtkWidget* childWidget = child.Handle();
  GtkWidget* current = gtk_widget_get_parent(childWidget);
  if (current == shell_) return;
  if (current != nullptr) gtk_container_remove(GTK_CONTAINER(current), childWidget);
  gtk_menu_shell_insert(GTK_MENU_SHELL(shell_), childWidget, IndexOf(&child));
}

void TMenuItem::DetachChildWidget(TMenuItem& child) {
  if (child.widget_ == nullptr || shell_ == nullptr) return;
  if (gtk_widget_get_parent(child.widget_) == shell_) gtk_container_remove(GTK_CONTAINER(shell_), child.widget_);
}

}  // namespace tsq
