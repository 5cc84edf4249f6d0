#pragma once
// The pictures of the preview window's colour-mask buttons: a square of the channel's colour,
// and a grey and white checkerboard, the usual sign of transparency, for alpha.
typedef struct _GdkPixbuf GdkPixbuf;

namespace tsq {

enum class TMaskChannel { mcRed, mcGreen, mcBlue, mcAlpha };

// A new picture; the caller owns the reference.
GdkPixbuf* NewMaskButtonPicture(TMaskChannel channel);

}  // namespace tsq
