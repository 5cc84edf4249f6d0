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

TMenuItem* TMenu::FindPath(const std::string& path) const {
  TMenuItem* item = items_;
  size_t start = 0;
  while (item != nullptr && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    item = item->Find(path.substr(start, end - start));
    start = end + 1;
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
