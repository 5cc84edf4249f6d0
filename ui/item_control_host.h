#pragma once
// What the node windows ask of the main window: its picture dialogs. The main window installs
// itself as the host when it is created; without a host the texture commands cannot ask for a
// file and refuse.
#include <string>

#include "gl/bitmap_file_type.h"

namespace tsq {

class IItemControlHost {
public:
  virtual ~IItemControlHost() = default;
  // The open dialog for pictures; true on OK with fileName set to the choice.
  virtual bool ExecutePictureOpenDialog(std::string& fileName) = 0;
  // The save dialog for textures; true on OK with the file name and the type of the chosen filter.
  virtual bool ExecuteSaveTextureDialog(std::string& fileName, TglBitmapFileType& fileType) = 0;
};

// nullptr while no host is installed.
IItemControlHost* ItemControlHost();
// Returns the previous host.
IItemControlHost* SetItemControlHost(IItemControlHost* host);

}  // namespace tsq
