#pragma once
// The GTK file chooser behind the program's dialog service (kit/dialog_service.h), with what it
// needs beyond GTK's own: a start in a folder that exists, the user's typing kept, and a typed
// name's own extension preferred to the offered one.
#include "kit/file_dialog_request.h"

namespace tsq {

// True on OK, with the request's FileName and FilterIndex set to the choice; false (the
// request unchanged) on Cancel. The file name comes back exactly as chosen: no extension is
// added.
bool RunGtkFileDialog(TFileDialogRequest& request);

}  // namespace tsq
