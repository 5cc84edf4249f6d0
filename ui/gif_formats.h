#pragma once
// The GIF's places in the kit's picture registry: the animation as the picture format, and the
// reader of its first frame for images of any kind. Apart from both, since each is one of them.

namespace tsq {

// Registers the image reader and the picture format "Animated GIF" for "gif"; calling it again
// does no harm. The program does it when it starts.
void RegisterAnimatedGifFormats();

}  // namespace tsq
