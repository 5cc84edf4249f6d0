#pragma once
// The GTK input dialog behind the program's dialog service (kit/dialog_service.h): a caption, a
// prompt above an edit with a default text, OK and Cancel. Return in the edit is OK.
#include <string>

namespace tsq {

// True on OK with value set to the text entered; false (value unchanged) on Cancel.
bool RunGtkInputDialog(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace tsq
