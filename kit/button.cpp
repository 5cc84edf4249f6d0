/*
 * Wraps a GTK push button. Caption and stock image are kept in fields, so they can be set before
 * the widget exists; CreateWidget applies them, and later changes go straight to the live widget.
 * A click runs from the "clicked" signal through the exception guard to HandleClicked and on to
 * the virtual Click.
 */
#include "kit/button.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"

namespace tsq {
namespace {

void ClickedCallback(GtkButton*, gpointer data) {
  auto* button = static_cast<TButton*>(data);
  GuardCallback([&] { button->HandleClicked(); });
}

}  // namespace

TButton::TButton(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  // Clicks come from GTK's "clicked" signal, which keyboard activation raises too.
  clickFromEvents_ = false;
  SetCanFocus(true);
}

GtkWidget* TButton::CreateWidget() {
  // An underscore in the caption marks the access key; a literal one must be doubled.
  GtkWidget* button = gtk_button_new_with_mnemonic(caption_.c_str());
  if (!stockId_.empty())
    gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(stockId_.c_str(), GTK_ICON_SIZE_MENU));
  return button;
}

void TButton::ConnectSignals() {
  TControl::ConnectSignals();
  g_signal_connect(Widget(), "clicked", G_CALLBACK(ClickedCallback), this);
}

GtkWidget* TButton::TextWidget() const {
  GtkWidget* child = ClientWidget() != nullptr ? gtk_bin_get_child(GTK_BIN(ClientWidget())) : nullptr;
  // With an image set, GTK wraps the label in a container, so the child is no label and the button
  // itself is the answer.
  return child != nullptr && GTK_IS_LABEL(child) ? child : ClientWidget();
}

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated()) gtk_button_set_label(GTK_BUTTON(Handle()), caption_.c_str());
}

void TButton::SetStockImage(std::string stockId) {
  stockId_ = std::move(stockId);
  if (HandleAllocated()) ApplyImage();
}

void TButton::ApplyImage() {
  GtkWidget* image = stockId_.empty() ? nullptr : gtk_image_new_from_stock(stockId_.c_str(), GTK_ICON_SIZE_MENU);
  // A null image removes the one shown before.
  gtk_button_set_image(GTK_BUTTON(Handle()), image);
}

void TButton::HandleClicked() { Click(); }

void TButton::Click() {
  // The form's result first, so that the click handler sees it and may change it.
  if (modalResult_ != mrNone) {
    for (TControl* p = Parent(); p != nullptr; p = p->Parent())
      if (auto* form = dynamic_cast<IModalResultTarget*>(p)) {
        // Only the nearest enclosing target gets the result; those further out stay untouched.
        form->SetModalResult(modalResult_);
        break;
      }
  }
  TControl::Click();
}

}  // namespace tsq
