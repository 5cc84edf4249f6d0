#include "kit/combo_box.h"

#include <gtk/gtk.h>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ChangedCallback(GtkComboBox*, gpointer data) {
  auto* box = static_cast<TComboBox*>(data);
  GuardCallback([&] { box->HandleChanged(); });
}

void NoFocusForToggle(GtkWidget* widget, gpointer) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) gtk_widget_set_can_focus(widget, FALSE);
}

// A box with a text field is one stop for Tab, its field: the arrow beside it is for the mouse
// (Alt+Down opens the list from the field). GTK makes the arrow anew when the box's style
// changes.
void KeepArrowOutOfTabChain(GtkWidget* box, GtkStyle*, gpointer) {
  gtk_container_forall(GTK_CONTAINER(box), NoFocusForToggle, nullptr);
}

}  // namespace

TComboBox::TComboBox(TComponent* owner) : TControl(owner) {
  // GTK's widgets inside the box take the clicks, the keys and the focus (its button, or its text
  // field): the control only reports what they did.
  nativeInput_ = true;
  items_.SetOnChange([this] {
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    if (HandleAllocated()) FillWidget();
  });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (HandleAllocated() && style != style_) throw EInvalidOperation("the style of a combo box is set before it is shown");
  style_ = style;
}

GtkWidget* TComboBox::CreateWidget() {
  GtkWidget* box = style_ == TComboBoxStyle::csDropDown ? gtk_combo_box_entry_new_text() : gtk_combo_box_new_text();
  return box;
}

void TComboBox::ConnectSignals() {
  TControl::ConnectSignals();
  FillWidget();
  g_signal_connect(Widget(), "changed", G_CALLBACK(ChangedCallback), this);
  if (style_ == TComboBoxStyle::csDropDown) {
    g_signal_connect_after(Widget(), "style-set", G_CALLBACK(KeepArrowOutOfTabChain), nullptr);
    KeepArrowOutOfTabChain(Widget(), nullptr, nullptr);
  }
}

GtkWidget* TComboBox::Entry() const {
  if (style_ != TComboBoxStyle::csDropDown || Widget() == nullptr) return nullptr;
  return gtk_bin_get_child(GTK_BIN(Widget()));
}

void TComboBox::FillWidget() {
  TChangeGuard guard(settingFromCode_);
  GtkComboBox* box = GTK_COMBO_BOX(Widget());
  GtkListStore* store = GTK_LIST_STORE(gtk_combo_box_get_model(box));
  gtk_list_store_clear(store);
  for (int i = 0; i < items_.Count(); ++i) gtk_combo_box_append_text(box, items_[i].c_str());
  gtk_combo_box_set_active(box, itemIndex_);
  if (GtkWidget* entry = Entry(); entry != nullptr && itemIndex_ < 0) gtk_entry_set_text(GTK_ENTRY(entry), text_.c_str());
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) throw EOutOfRange(index, -1, items_.Count() - 1);
  itemIndex_ = index;
  if (index >= 0) text_ = items_[index];
  if (!HandleAllocated()) return;
  TChangeGuard guard(settingFromCode_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(Handle()), index);
}

std::string TComboBox::Text() const { return itemIndex_ >= 0 ? items_[itemIndex_] : text_; }

void TComboBox::SetText(const std::string& text) {
  int index = items_.IndexOf(text);
  if (index >= 0 || style_ == TComboBoxStyle::csDropDownList) {
    SetItemIndex(index);
    return;
  }
  itemIndex_ = -1;
  text_ = text;
  if (!HandleAllocated()) return;
  TChangeGuard guard(settingFromCode_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(Handle()), -1);
  gtk_entry_set_text(GTK_ENTRY(Entry()), text.c_str());
}

void TComboBox::HandleChanged() {
  itemIndex_ = gtk_combo_box_get_active(GTK_COMBO_BOX(Handle()));
  if (GtkWidget* entry = Entry())
    text_ = gtk_entry_get_text(GTK_ENTRY(entry));
  else if (itemIndex_ >= 0)
    text_ = items_[itemIndex_];
  if (settingFromCode_) return;
  if (onChange_) onChange_(this);
}

}  // namespace tsq
