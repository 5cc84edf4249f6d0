#pragma once
// Opening a web address in the desktop's browser.
#include <string>

namespace tsq {

// Hands an http or https address to the desktop's opener (xdg-open) as a single argument,
// without a shell, and does not wait for it. False when the address is not such an address
// or the opener could not be started.
bool OpenURL(const std::string& url);

}  // namespace tsq
