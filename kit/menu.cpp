/*
 * Keeps a tree of entries that can be built before any GTK object exists, and makes the shell and
 * the accelerator group on first demand. Handle gives the new shell to the root entry, which fills
 * it with the widgets of the entries added so far. Paths are resolved caption by caption, starting
 * at the root.
 */
#include "kit/menu.h"

#include <gtk/gtk.h>

#include "kit/widget_set.h"

namespace tsq {

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) { items_->SetRootOf(this, nullptr); }

TMenu::~TMenu() {
  // The root entry goes first, so that the entries leave the shell while it still exists.
  FreeComponent(items_);
  items_ = nullptr;
  if (shell_ != nullptr) {
    gtk_widget_destroy(shell_);
    g_object_unref(shell_);
  }
  if (accelGroup_ != nullptr) g_object_unref(accelGroup_);
}

std::vector<std::string> SplitMenuPath(const std::string& path) {
  // Starting with one empty caption means that "" gives one caption and "A/" gives two, while "A /
  // B" stays whole.
  std::vector<std::string> captions(1);
  for (size_t i = 0; i < path.size(); ++i) {
    const bool inCaption = i > 0 && i + 1 < path.size() && path[i - 1] == ' ' && path[i + 1] == ' ';
    if (path[i] == '/' && !inCaption) {
      captions.emplace_back();
    } else {
      captions.back() += path[i];
    }
  }
  return captions;
}

TMenuItem* TMenu::FindPath(const std::string& path) const {
  TMenuItem* item = items_;
  for (const std::string& caption : SplitMenuPath(path)) {
    if (item == nullptr) return nullptr;
    item = item->Find(caption);
  }
  return item;
}

void TMenu::SetImages(TImageList* images) {
  if (images == images_) return;
  images_ = images;
  items_->ImagesChanged();
}

GtkWidget* TMenu::Handle() {
  if (shell_ == nullptr) {
    InitializeWidgetSet();
    // Sinking the floating reference keeps the shell object valid until the destructor unrefs it.
    shell_ = GTK_WIDGET(g_object_ref_sink(CreateShell()));
    items_->SetRootOf(this, shell_);
  }
  return shell_;
}

GtkAccelGroup* TMenu::AccelGroup() {
  if (accelGroup_ == nullptr) {
    InitializeWidgetSet();
    accelGroup_ = gtk_accel_group_new();
  }
  return accelGroup_;
}

}  // namespace tsq
