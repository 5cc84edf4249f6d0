#include "items/picture_file_save.h"

#include "foundation/exceptions.h"
#include "foundation/file_replacement.h"
#include "foundation/stream.h"
#include "foundation/wait_serving_gui.h"
#include "items/item_2d.h"

namespace tsq {

void SavePictureFile(TItem2D& item, const std::string& fileName, TglBitmapFileType fileType) {
  TFileReplacement replacement(fileName);
  {
    TFileStream stream(replacement.TemporaryName(), fmCreate, 0666, fileName);
    // The user is told which file failed, as a project's save names its member.
    try {
      item.SaveToStream(stream, fileType);
    } catch (const Exception& e) {
      throw EWriteError(fileName + ": " + e.Message());
    }
    // Flushing tens of megabytes to the disk, and the rename after it, may take a while.
    bool flushed = false;
    RunBesideGui([&] { flushed = stream.Flush(); });
    if (!flushed) throw EWriteError("unable to write " + fileName);
  }
  RunBesideGui([&] { replacement.Commit(); });
}

}  // namespace tsq
