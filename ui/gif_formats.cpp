#include "ui/gif_formats.h"

#include <memory>

#include "kit/picture_format.h"
#include "ui/animated_gif.h"
#include "ui/gif_image_reader.h"

namespace tsq {

void RegisterAnimatedGifFormats() {
  RegisterImageReader("Animated GIF", "gif", [] { return std::make_unique<TFPReaderGIF>(); });
  RegisterPictureFormat("gif", "Animated GIF", [] { return std::make_unique<TAnimatedGif>(); });
}

namespace {
// Wherever this file is linked in (the program and its tests call the above), the formats are
// known from the start, before any code runs that may load a picture.
const bool kRegistered = (RegisterAnimatedGifFormats(), true);
}  // namespace

}  // namespace tsq
