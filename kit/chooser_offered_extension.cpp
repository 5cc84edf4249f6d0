/*
 * Keeps a typed name from ending in two extensions. FollowOfferedExtension stores the offered
 * extension and its start as data on the location entry, two signal handlers update that record
 * with each edit, and WithoutSecondExtension consults it for the chosen file. Once intact is
 * false, the handlers leave the record alone and file names pass unchanged.
 */
#include "kit/chooser_offered_extension.h"

#include <gtk/gtk.h>

#include "kit/chooser_location_entry.h"

namespace tsq {
namespace {

struct TOfferedExtension {
  std::string text;     // ".tsqp"
  long start = 0;       // where it begins in the entry, in characters
  bool intact = false;  // still at the end, untouched
};

constexpr const char* kOfferedExtension = "tsq-offered-extension";

TOfferedExtension* OfferedExtensionOf(GtkWidget* entry) {
  return static_cast<TOfferedExtension*>(g_object_get_data(G_OBJECT(entry), kOfferedExtension));
}

void FollowInsertion(GtkEditable* entry, gchar* text, gint length, gint* position, gpointer) {
  TOfferedExtension* offered = OfferedExtensionOf(GTK_WIDGET(entry));
  if (offered == nullptr || !offered->intact) return;
  // Text inserted exactly at the start still goes in front. In "p1.tsqp" the start is 2: "zz"
  // inserted at 2 moves it to 4, while an insertion at 3 splits the extension.
  if (*position > offered->start)
    offered->intact = false;
  else
    offered->start += g_utf8_strlen(text, length);  // length counts bytes, positions characters
}

void FollowDeletion(GtkEditable* entry, gint start, gint end, gpointer) {
  TOfferedExtension* offered = OfferedExtensionOf(GTK_WIDGET(entry));
  if (offered == nullptr || !offered->intact) return;
  // A negative end means up to the end of the text, which takes the extension too. In "p1.tsqp",
  // deleting 0 to 2 moves the start to 0, but deleting 0 to 3 takes the dot.
  if (end < 0 || end > offered->start)
    offered->intact = false;
  else
    offered->start -= end - start;
}

// Whether the last part of a path has an extension ("zz.tsqp"; not ".hidden", not "zz.").
bool HasExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

}  // namespace

void FollowOfferedExtension(GtkWidget* dialog, const TFileDialogRequest& request) {
  if (request.Kind != TFileDialogKind::fdSave) return;
  GtkWidget* entry = LocationEntry(dialog);
  if (entry == nullptr) return;
  const std::string offered = gtk_entry_get_text(GTK_ENTRY(entry));
  const size_t dot = offered.rfind('.');
  if (dot == std::string::npos || dot == 0) return;
  // The dot's byte offset becomes a character count here, as the edit signals give positions in
  // characters. The entry owns the record and deletes it.
  auto* extension = new TOfferedExtension{offered.substr(dot), g_utf8_strlen(offered.c_str(), static_cast<gssize>(dot)), true};
  g_object_set_data_full(G_OBJECT(entry), kOfferedExtension, extension,
                         [](gpointer data) { delete static_cast<TOfferedExtension*>(data); });
  g_signal_connect(entry, "insert-text", G_CALLBACK(FollowInsertion), nullptr);
  g_signal_connect(entry, "delete-text", G_CALLBACK(FollowDeletion), nullptr);
}

std::string WithoutSecondExtension(GtkWidget* dialog, std::string fileName) {
  GtkWidget* entry = LocationEntry(dialog);
  TOfferedExtension* offered = entry != nullptr ? OfferedExtensionOf(entry) : nullptr;
  if (offered == nullptr || !offered->intact) return fileName;
  const std::string& extension = offered->text;
  if (fileName.size() <= extension.size() || fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
    return fileName;
  std::string typed = fileName.substr(0, fileName.size() - extension.size());
  // "zz.tsqp.tsqp" becomes "zz.tsqp", but "zz.tsqp" stays, since "zz" alone has no extension.
  return HasExtension(typed) ? typed : fileName;
}

}  // namespace tsq
