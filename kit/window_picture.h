#pragma once
// Puts a picture straight onto a control's window, outside its paint event and without a
// canvas: for a window whose contents are made elsewhere (a GL context's frame, kept in memory).
#include <cstdint>

#include "kit/control.h"

namespace tsq {

// GUI thread. rgbx: height rows of width pixels, top row first, four bytes a pixel (red, green,
// blue and one that is not shown), drawn at the window's top left corner. Nothing while the
// control has no window.
void PutPictureOnWindow(TControl& control, int width, int height, const uint8_t* rgbx);

}  // namespace tsq
