/*
 * Builds a GTK menu that copies an entry's sub-entries and sends a choice back to the real entry.
 * Rebuild empties the menu and has Fill walk the tree; a copy that can be chosen carries its
 * indices below the root. Choosing it leads through ActivateCallback to Activate, which follows
 * those indices in the tree as it is then. The root is held as a plain pointer, so it must stay
 * valid until the next Rebuild.
 */
#include "kit/menu_mirror.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"
#include "kit/menu_item.h"
#include "kit/mnemonic.h"

namespace tsq {
namespace {

constexpr const char* kPathKey = "tsq-mirror-path";

void DeletePath(gpointer data) { delete static_cast<std::vector<int>*>(data); }

void ActivateCallback(GtkMenuItem* widget, gpointer data) {
  auto* mirror = static_cast<const TMenuMirror*>(data);
  auto* path = static_cast<std::vector<int>*>(g_object_get_data(G_OBJECT(widget), kPathKey));
  GuardCallback([&] { mirror->Activate(*path); });
}

void DestroyChild(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

GtkWidget* NewEntryWidget(const TMenuItem& item) {
  if (item.IsLine()) return gtk_separator_menu_item_new();
  std::string label = GtkMnemonicText(item.Caption());
  GtkWidget* image = item.NewPictureWidget();
  if (image == nullptr) return gtk_menu_item_new_with_mnemonic(label.c_str());
  GtkWidget* widget = gtk_image_menu_item_new_with_mnemonic(label.c_str());
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(widget), image);
  gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget), TRUE);
  return widget;
}

}  // namespace

TMenuMirror::TMenuMirror() : menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {}

TMenuMirror::~TMenuMirror() {
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
}

void TMenuMirror::Rebuild(TMenuItem* root) {
  root_ = root;
  gtk_container_foreach(GTK_CONTAINER(menu_), DestroyChild, nullptr);
  if (root_ == nullptr) return;
  std::vector<int> path;
  Fill(menu_, *root_, path);
}

void TMenuMirror::Fill(GtkWidget* menu, TMenuItem& item, std::vector<int>& path) {
  for (int i = 0; i < item.Count(); ++i) {
    TMenuItem& entry = *item.Items(i);
    path.push_back(i);
    GtkWidget* widget = NewEntryWidget(entry);
    gtk_widget_set_sensitive(widget, entry.Enabled());
    if (entry.Count() > 0) {
      GtkWidget* submenu = gtk_menu_new();
      Fill(submenu, entry, path);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    } else if (!entry.IsLine()) {
      // The path is copied because the walk goes on changing it; the widget owns the copy, and
      // DeletePath frees it with the widget. The third sub-entry of the second entry gets {1, 2}.
      g_object_set_data_full(G_OBJECT(widget), kPathKey, new std::vector<int>(path), DeletePath);
      g_signal_connect(widget, "activate", G_CALLBACK(ActivateCallback), this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    if (entry.Visible()) gtk_widget_show(widget);
    path.pop_back();
  }
}

void TMenuMirror::Activate(const std::vector<int>& path) const {
  TMenuItem* item = root_;
  for (int index : path) {
    if (item == nullptr || index >= item->Count()) return;  // the entry went since the copy was made
    item = item->Items(index);
  }
  // TMenuItem::Click looks at the enabled state again, so an entry disabled since the copy was
  // made does nothing.
  if (item != nullptr) item->Click();
}

}  // namespace tsq
