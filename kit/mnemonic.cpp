#include "kit/mnemonic.h"

namespace tsq {
namespace {

// Walks the caption; marked is what a "&" before a character turns into.
std::string Translate(const std::string& caption, const std::string& marked, const std::string& underscore) {
  std::string result;
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c == '_') {
      result += underscore;
    } else if (c != '&') {
      result += c;
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      result += '&';
      ++i;
    } else if (i + 1 < caption.size()) {
      result += marked;
    }
  }
  return result;
}

}  // namespace

std::string GtkMnemonicText(const std::string& caption) { return Translate(caption, "_", "__"); }

std::string StripMnemonic(const std::string& caption) { return Translate(caption, "", "_"); }

}  // namespace tsq
