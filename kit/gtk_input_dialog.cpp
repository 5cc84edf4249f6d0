/*
 * Asks for one line of text in a modal GTK dialog, where value is both the starting text and the
 * result. The widgets are built and shown first, then the dialog is placed and run, and the text
 * is read before the dialog is disposed of.
 */
#include "kit/gtk_input_dialog.h"

#include <gtk/gtk.h>

#include "kit/dialog_placement.h"
#include "kit/returned_dialog.h"
#include "kit/widget_set.h"

namespace tsq {

bool RunGtkInputDialog(const std::string& caption, const std::string& prompt, std::string& value) {
  InitializeWidgetSet();
  GtkWidget* dialog =
      gtk_dialog_new_with_buttons(caption.c_str(), nullptr, GTK_DIALOG_MODAL, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                  GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  GtkWidget* box = gtk_vbox_new(FALSE, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  GtkWidget* label = gtk_label_new(prompt.c_str());
  gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), value.c_str());
  // Return in the entry triggers the dialog's default response, so this works together with the
  // default set above.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
  // gtk_dialog_run shows the dialog but not the widgets packed into it.
  gtk_widget_show_all(box);
  PlaceGtkDialogOverMainForm(GTK_WINDOW(dialog));  // at the size its contents give it
  bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  // GTK owns the returned text, so it is copied while the entry still exists.
  if (accepted) value = gtk_entry_get_text(GTK_ENTRY(entry));
  DisposeReturnedDialog(dialog);
  return accepted;
}

}  // namespace tsq
