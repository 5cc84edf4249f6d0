/*
 * Formats the text of one list entry, with a placeholder when the slot has no source.
 */
#include "ui/list_entry_lines.h"

#include "items/item_2d.h"

namespace tsq {

std::string EntryLine(const std::string& slotName, const TItem2D* source) {
  if (source == nullptr) return slotName + ": [empty]";
  return slotName + ": " + source->Caption() + " (" + source->GetDescription() + ")";
}

}  // namespace tsq
