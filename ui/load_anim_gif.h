#pragma once
// The loading animation that node windows show while their item is busy: one picture shared by
// all of them, made from the embedded "LoadAnim" GIF on first use and freed at program end.
#include "ui/animated_gif.h"

namespace tsq {

// White background, each change drawn over an erased background.
TAnimatedGif& LoadAnimGif();

}  // namespace tsq
