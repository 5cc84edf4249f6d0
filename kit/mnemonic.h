#pragma once
// Captions mark their accelerator letter with "&" ("&File", "S&ave Project As ..."); "&&" is a
// plain "&". GTK marks it with "_", so a caption is translated before GTK sees it, and a "_" of
// the caption itself is doubled so that GTK shows it as written.
#include <string>

namespace tsq {

std::string GtkMnemonicText(const std::string& caption);
// The caption as shown, without its accelerator mark.
std::string StripMnemonic(const std::string& caption);

}  // namespace tsq
