#pragma once
// The pictures of the preview window's colour-mask buttons: a square of the channel's colour,
// and a grey and white checkerboard, the usual sign of transparency, for alpha.
#include <memory>

#include "kit/bitmap.h"

namespace tsq {

enum class TMaskChannel { mcRed, mcGreen, mcBlue, mcAlpha };

std::unique_ptr<TBitmap> NewMaskButtonPicture(TMaskChannel channel);

}  // namespace tsq
