#pragma once
// The filter text of the file dialogs: "Name (*.a;*.b)|*.a;*.b|Other (*.c)|*.c", pairs of a
// shown name and its file name patterns separated by ";".
#include <string>
#include <vector>

namespace tsq {

struct TFileFilterEntry {
  std::string Name;
  std::vector<std::string> Patterns;
  bool operator==(const TFileFilterEntry&) const = default;
};

// Entries in the order of the text. Spaces around patterns are dropped; "*.*" means every file
// (on this system a name need not have a dot). A name without patterns at the end is ignored.
std::vector<TFileFilterEntry> ParseFileFilter(const std::string& filter);

}  // namespace tsq
