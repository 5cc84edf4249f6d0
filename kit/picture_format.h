#pragma once
// The picture formats the program knows, by file extension: each makes an empty picture of its
// class, which then loads itself from a stream. Formats register themselves when the program
// starts; a later registration of an extension replaces the earlier one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphic.h"

namespace tsq {

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TPictureFormat {
  std::string Extension;  // lower case, without the dot
  std::string Description;
  TGraphicFactory Create;
};

void RegisterPictureFormat(const std::string& extension, const std::string& description, TGraphicFactory create);
void UnregisterPictureFormat(const std::string& extension);
// The format of an extension, given with or without its dot, in any case.
std::optional<TPictureFormat> FindPictureFormat(const std::string& extension);
std::vector<TPictureFormat> PictureFormats();

// A picture of the file name's format loaded from stream; EInvalidGraphic for an unknown extension.
std::unique_ptr<TGraphic> LoadPicture(const std::string& fileName, TStream& stream);

}  // namespace tsq
