#pragma once
// Saving an item's picture as a file of its own, as the item's "Save" command does.
#include <string>

#include "gl/bitmap_file_type.h"

namespace tsq {

class TItem2D;

// GUI thread. The new picture goes beside the old file first and takes its name only once it is
// whole on the disk: a read-back, an encoding or a write that fails leaves the old file as it
// was. Everything but the read-back's job runs beside the GUI thread, which serves its events
// meanwhile (the caller keeps the user's input out).
void SavePictureFile(TItem2D& item, const std::string& fileName, TglBitmapFileType fileType);

}  // namespace tsq
