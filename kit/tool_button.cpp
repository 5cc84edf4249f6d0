#include "kit/tool_button.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"
#include "kit/dialog_showing.h"
#include "kit/image_list.h"
#include "kit/menu_item.h"
#include "kit/menu_mirror.h"
#include "kit/mnemonic.h"
#include "kit/widget_search.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

constexpr const char* kProxyId = "tsq-overflow";

void ClickedCallback(GtkToolButton*, gpointer data) {
  auto* button = static_cast<TToolButton*>(data);
  GuardCallback([&] { button->HandleClicked(); });
}

void ToggledCallback(GtkToggleToolButton*, gpointer data) {
  auto* button = static_cast<TToolButton*>(data);
  GuardCallback([&] { button->HandleToggled(); });
}

void ShowMenuCallback(GtkMenuToolButton*, gpointer data) {
  auto* button = static_cast<TToolButton*>(data);
  GuardCallback([&] { button->HandleShowMenu(); });
}

gboolean CreateMenuProxyCallback(GtkToolItem*, gpointer data) {
  auto* button = static_cast<TToolButton*>(data);
  return GuardCallback([&] { return button->HandleCreateMenuProxy(); });
}

void ProxyActivateCallback(GtkMenuItem*, gpointer data) {
  auto* button = static_cast<TToolButton*>(data);
  GuardCallback([&] { button->Click(); });
}

// GTK asks the widget that holds a button's hint before it shows it; over an open dialog the
// answer is none.
gboolean QueryTooltipCallback(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer) {
  if (TDialogShowing::Active()) g_signal_stop_emission_by_name(widget, "query-tooltip");
  return FALSE;
}

// The arrow half of a drop-down tool button is a toggle button inside it.
bool IsArrow(GtkWidget* widget) { return GTK_IS_TOGGLE_BUTTON(widget); }

}  // namespace

TToolButton::TToolButton(TComponent* owner) : TComponent(owner) {}

TToolButton::~TToolButton() {
  // Off the bar without a new picture: the image lists may be gone already.
  if (toolBar_ != nullptr) toolBar_->RemoveButton(this);
  toolBar_ = nullptr;
  ReleaseMenuItem();
  DestroyWidget();
}

void TToolButton::SetToolBar(IToolButtonBar* toolBar) {
  if (toolBar == toolBar_) return;
  if (toolBar_ != nullptr) toolBar_->RemoveButton(this);
  toolBar_ = toolBar;
  if (toolBar_ != nullptr) toolBar_->InsertButton(this);
  if (widget_ != nullptr) ApplyImage();  // the new bar's image list
}

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  if (widget_ != nullptr) RecreateWidget();
}

void TToolButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (widget_ != nullptr && GTK_IS_TOOL_BUTTON(widget_))
    gtk_tool_button_set_label(GTK_TOOL_BUTTON(widget_), StripMnemonic(caption_).c_str());
}

void TToolButton::SetHint(std::string hint) {
  hint_ = std::move(hint);
  if (widget_ != nullptr) gtk_tool_item_set_tooltip_text(GTK_TOOL_ITEM(widget_), hint_.empty() ? nullptr : hint_.c_str());
}

void TToolButton::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_ != nullptr) gtk_widget_set_sensitive(widget_, enabled_);
}

void TToolButton::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_ != nullptr) gtk_widget_set_visible(widget_, visible_);
}

void TToolButton::SetDown(bool down) {
  down_ = down;
  if (widget_ == nullptr || !GTK_IS_TOGGLE_TOOL_BUTTON(widget_)) return;
  settingDown_ = true;
  gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(widget_), down_);
  settingDown_ = false;
}

void TToolButton::SetStockImage(std::string stockId) {
  stockImage_ = std::move(stockId);
  if (widget_ != nullptr) ApplyImage();
}

void TToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  if (widget_ != nullptr) ApplyImage();
}

void TToolButton::ImagesChanged() {
  if (widget_ != nullptr) ApplyImage();
}

void TToolButton::SetMenuItem(TMenuItem* item) {
  if (item == menuItem_) return;
  ReleaseMenuItem();
  menuItem_ = item;
  if (menuItem_ == nullptr) return;
  menuItemChangeId_ = menuItem_->AddChangeHandler([this](TComponent*) { FollowMenuItem(); });
  menuItemFreeId_ = menuItem_->AddFreeHandler([this](TComponent*) {
    menuItem_ = nullptr;
    if (mirror_ != nullptr) mirror_->Rebuild(DropdownSource());
  });
  FollowMenuItem();
}

void TToolButton::ReleaseMenuItem() {
  if (menuItem_ == nullptr) return;
  menuItem_->RemoveChangeHandler(menuItemChangeId_);
  menuItem_->RemoveFreeHandler(menuItemFreeId_);
  menuItem_ = nullptr;
}

void TToolButton::FollowMenuItem() {
  SetEnabled(menuItem_->Enabled());
  if (widget_ != nullptr) ApplyImage();
}

TMenuItem* TToolButton::DropdownSource() const {
  if (menuItem_ != nullptr && menuItem_->Count() > 0) return menuItem_;
  return nullptr;
}

void TToolButton::Click() {
  if (!enabled_) return;
  if (onClick_)
    onClick_(this);
  else if (menuItem_ != nullptr)
    menuItem_->Click();
}

bool TToolButton::CheckMenuDropdown() {
  if (style_ != TToolButtonStyle::tbsDropDown || DropdownSource() == nullptr) return false;
  GtkWidget* arrow = FindDescendant(Handle(), IsArrow);
  if (arrow == nullptr) return false;
  // The arrow may still be down from a drop-down that never showed (no pointer grab).
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(arrow), FALSE);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(arrow), TRUE);
  return true;
}

GtkWidget* TToolButton::Handle() {
  if (widget_ == nullptr) CreateWidget();
  return widget_;
}

GtkWidget* TToolButton::DropdownHandle() const { return mirror_ != nullptr ? mirror_->Menu() : nullptr; }

void TToolButton::CreateWidget() {
  InitializeWidgetSet();
  GtkToolItem* item = nullptr;
  switch (style_) {
    case TToolButtonStyle::tbsButton: item = gtk_tool_button_new(nullptr, nullptr); break;
    case TToolButtonStyle::tbsCheck: item = gtk_toggle_tool_button_new(); break;
    case TToolButtonStyle::tbsDropDown:
      mirror_ = std::make_unique<TMenuMirror>();
      item = gtk_menu_tool_button_new(nullptr, nullptr);
      gtk_menu_tool_button_set_menu(GTK_MENU_TOOL_BUTTON(item), mirror_->Menu());
      break;
    case TToolButtonStyle::tbsSeparator:
    case TToolButtonStyle::tbsDivider:
      item = gtk_separator_tool_item_new();
      gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(item), style_ == TToolButtonStyle::tbsDivider);
      break;
  }
  widget_ = GTK_WIDGET(g_object_ref_sink(item));
  if (GTK_IS_TOGGLE_TOOL_BUTTON(widget_)) {
    gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(widget_), down_);
    g_signal_connect(widget_, "toggled", G_CALLBACK(ToggledCallback), this);
  } else if (GTK_IS_TOOL_BUTTON(widget_)) {
    g_signal_connect(widget_, "clicked", G_CALLBACK(ClickedCallback), this);
  }
  if (GTK_IS_MENU_TOOL_BUTTON(widget_)) g_signal_connect(widget_, "show-menu", G_CALLBACK(ShowMenuCallback), this);
  if (GTK_IS_TOOL_BUTTON(widget_))
    g_signal_connect(widget_, "create-menu-proxy", G_CALLBACK(CreateMenuProxyCallback), this);
  // GTK puts the hint on the item's child.
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_)))
    g_signal_connect(child, "query-tooltip", G_CALLBACK(QueryTooltipCallback), nullptr);
  ApplyState();
}

void TToolButton::ApplyState() {
  SetCaption(caption_);
  SetHint(hint_);
  SetEnabled(enabled_);
  ApplyImage();
  gtk_widget_set_visible(widget_, visible_);
}

GtkWidget* TToolButton::NewPictureWidget() const {
  TImageList* images = toolBar_ != nullptr ? toolBar_->Images() : nullptr;
  GtkWidget* image = nullptr;
  if (images != nullptr && imageIndex_ >= 0 && imageIndex_ < images->Count())
    image = gtk_image_new_from_pixbuf(images->Picture(imageIndex_));
  else if (!stockImage_.empty())
    image = gtk_image_new_from_stock(stockImage_.c_str(), GTK_ICON_SIZE_MENU);
  else if (menuItem_ != nullptr)
    image = menuItem_->NewPictureWidget();
  if (image != nullptr) gtk_widget_show(image);
  return image;
}

void TToolButton::ApplyImage() {
  if (!GTK_IS_TOOL_BUTTON(widget_)) return;
  gtk_tool_button_set_icon_widget(GTK_TOOL_BUTTON(widget_), NewPictureWidget());
}

// The text of the button's entry in the overflow menu: its caption, else its hint (the buttons of
// a bar without captions show no text), else the caption of the menu entry it stands for, so that
// no entry there is a bare picture.
std::string TToolButton::OverflowText() const {
  if (!caption_.empty()) return StripMnemonic(caption_);
  if (!hint_.empty() || menuItem_ == nullptr) return StripMnemonic(hint_);
  return StripMnemonic(menuItem_->Caption());
}

// A button that the bar has no room for stands in the bar's overflow menu: its picture and its
// name, the same click, and a drop-down button's menu as a sub-menu.
int TToolButton::HandleCreateMenuProxy() {
  const std::string name = OverflowText();
  GtkWidget* entry = gtk_image_menu_item_new_with_label(name.c_str());
  if (GtkWidget* image = NewPictureWidget()) gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(entry), image);
  gtk_widget_set_sensitive(entry, enabled_);
  if (style_ == TToolButtonStyle::tbsDropDown && DropdownSource() != nullptr) {
    // GTK asks for the entry each time it opens the overflow menu: the copy shows the entries'
    // state of that moment.
    proxyMirror_ = std::make_unique<TMenuMirror>();
    HandleShowMenu();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), proxyMirror_->Menu());
  } else {
    g_signal_connect(entry, "activate", G_CALLBACK(ProxyActivateCallback), this);
  }
  gtk_tool_item_set_proxy_menu_item(GTK_TOOL_ITEM(widget_), kProxyId, entry);
  return TRUE;
}

void TToolButton::DestroyWidget() {
  if (widget_ == nullptr) return;
  g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_widget_destroy(widget_);
  g_object_unref(widget_);
  widget_ = nullptr;
  mirror_.reset();
  proxyMirror_.reset();
}

void TToolButton::RecreateWidget() {
  // The new widget takes the old one's place on the bar.
  GtkWidget* bar = gtk_widget_get_parent(widget_);
  int index = bar != nullptr ? gtk_toolbar_get_item_index(GTK_TOOLBAR(bar), GTK_TOOL_ITEM(widget_)) : -1;
  if (bar != nullptr) gtk_container_remove(GTK_CONTAINER(bar), widget_);
  DestroyWidget();
  CreateWidget();
  if (bar != nullptr) gtk_toolbar_insert(GTK_TOOLBAR(bar), GTK_TOOL_ITEM(widget_), index);
}

void TToolButton::HandleClicked() { Click(); }

void TToolButton::HandleToggled() {
  if (settingDown_) return;
  down_ = gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(widget_));
  Click();
}

void TToolButton::HandleShowMenu() {
  if (mirror_ != nullptr) mirror_->Rebuild(DropdownSource());
  if (proxyMirror_ != nullptr) proxyMirror_->Rebuild(DropdownSource());
}

}  // namespace tsq
