#pragma once
// The save chooser selects the offered name without its extension ("p1" of "p1.tsqp"), so that
// a name typed over it keeps the extension. A typed name that has an extension of its own
// ("zz.tsqp", or a whole path to one) must not get the offered one as well. The offered
// extension is followed while it stands at the entry's end as offered; whatever edits it, or puts
// another name in the entry (a file clicked in the list), ends that.
#include <string>

#include "kit/file_dialog_request.h"

typedef struct _GtkWidget GtkWidget;

namespace tsq {

// Follows the extension of the name the save chooser offers, from now on; after its start is
// set.
void FollowOfferedExtension(GtkWidget* dialog, const TFileDialogRequest& request);
// The chosen file without the offered extension where the name typed in front of it has one.
std::string WithoutSecondExtension(GtkWidget* dialog, std::string fileName);

}  // namespace tsq
