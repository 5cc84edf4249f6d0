#pragma once
// A one-line question: a caption, a prompt above an edit with a default text, OK and Cancel.
#include <string>

namespace tsq {

// Asks through the dialog service: the text entered on OK, defaultValue on Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
// Asks through the dialog service: true on OK with value set to the text entered; false on
// Cancel with value unchanged.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace tsq
