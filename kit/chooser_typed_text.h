#pragma once
// The open chooser puts the name of the file it preselects into its location entry with the
// caret before it, so that a path the user types would land in front of the name. The name is
// selected instead, as the save chooser selects the name it offers: what the user types replaces
// it. The chooser preselects once it has read its folder (the file chosen last, or the first it
// lists), and writes the name over whatever stands in the entry then: a user who began to type
// before would lose the start of the path ("/" first) and go on typing after a file's name, or in
// front of one that begins with the letters typed. What the user typed is kept, and put back over
// such a preselection.
#include "kit/file_dialog_request.h"

typedef struct _GtkFileChooser GtkFileChooser;
typedef struct _GtkWidget GtkWidget;

namespace tsq {

// An open chooser selects the name it preselects, unless the user's typing stands there. Before
// the chooser is given its start (its preselection follows from it).
void SelectPreselectionsOfOpenChooser(GtkFileChooser* chooser, const TFileDialogRequest& request);
// Remembers what the user types in the location entry from now on, whenever it comes.
void RememberWhatTheUserTypes(GtkWidget* dialog);

}  // namespace tsq
