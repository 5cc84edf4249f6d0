#pragma once
// The variants of the preview's drawing, drawn once ahead of their first use.
//
// Mesa's software driver compiles machine code for every variant of a draw it meets for the
// first time: for the preview's texture view, one per texture format, power-of-two size or not,
// mipmaps and sampling, beside the blend mode and colour channels. A compile takes tens of
// milliseconds on the thread that draws, so the first frame of the first texture a user loads
// would hold the GUI thread that long. While the program idles after the preview shows, each
// idle step draws one variant that the items can bring, with a small texture made as the
// items make theirs, into the back buffer, which the next frame clears.
#include <cstddef>
#include <memory>

namespace tsq {

class TglcArrayBuffer;

class TPreviewDrawVariants {
public:
  TPreviewDrawVariants();
  ~TPreviewDrawVariants();
  TPreviewDrawVariants(const TPreviewDrawVariants&) = delete;
  TPreviewDrawVariants& operator=(const TPreviewDrawVariants&) = delete;

  // Whether a variant is left to draw.
  bool Pending() const;
  // Draws the next variant through the texture view's drawing, in a panel of width by height
  // pixels; the preview's context is current and the frame's blending and channels are set.
  void DrawNext(float width, float height);
  // Frees the GL objects, with the preview's context current.
  void Release();

private:
  size_t next_ = 0;
  std::unique_ptr<TglcArrayBuffer> quad_;
};

}  // namespace tsq
