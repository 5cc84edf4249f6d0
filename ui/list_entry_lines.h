#pragma once
// The lines of the list forms (blend and normal map merge generator): one per entry, named by
// the generator's slot and followed by the entry's source.
#include <string>

namespace tsq {

class TItem2D;

// "Source 1: [empty]", or "Source 1: caption (description)" with a source.
std::string EntryLine(const std::string& slotName, const TItem2D* source);

}  // namespace tsq
