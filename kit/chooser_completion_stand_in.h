#pragma once
// GTK's location entry of an open dialog completes a typed path from the files of the folder it
// has read. While the folder of a newly typed "dir/" is still being read, its completion has no
// model, and GTK 2 then completes against the missing model (a Gtk-CRITICAL per key). An empty
// model stands in for the missing one until GTK puts the folder's files in again. GTK 2 takes the
// model away without telling ("notify::model" comes only when a model is set), so the entry's
// text changes are watched too: GTK completes in an idle after each change, and the stand-in is
// in place by then.
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// Puts the stand-in in place for every completing entry inside dialog, from now on whenever
// the location entry comes.
void StandInForMissingCompletionModels(GtkWidget* dialog);

}  // namespace tsq
