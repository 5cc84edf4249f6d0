#pragma once
// A picture that draws itself into a rectangle of a canvas: bitmaps, animated GIFs. Pictures are
// made by extension through the picture format registry.
#include "foundation/exception.h"
#include "foundation/stream.h"
#include "kit/rect.h"

namespace tsq {

class TCanvas;

// A picture stream that cannot be read.
TSQ_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

class TGraphic {
public:
  virtual ~TGraphic() = default;

  // Draws the picture scaled to rect.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  virtual bool GetEmpty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool GetTransparent() const { return false; }
  virtual void Clear() = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
};

}  // namespace tsq
