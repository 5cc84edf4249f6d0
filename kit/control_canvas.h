#pragma once
// The canvas of a control that paints itself: during an expose it draws into the exposed window
// (clipped to the exposed area); outside painting it draws straight onto the window, as a timer
// that animates a picture does. The pen, brush and font stay from one drawing to the next.
#include <memory>

#include "kit/canvas.h"

typedef struct _GdkDrawable GdkWindow;
typedef struct _GdkEventExpose GdkEventExpose;

namespace tsq {

class TControlCanvas {
public:
  TControlCanvas();
  ~TControlCanvas();

  // The canvas bound to the window for drawing now; nullptr window unbinds it. A windowless
  // control's area lies at origin in the window: the canvas's (0, 0) is there, and it draws
  // inside width x height only.
  TCanvas& Bind(GdkWindow* window, int width, int height, TPoint origin = {});
  // Binds for an expose and unbinds when the returned scope ends.
  class TPaintScope {
  public:
    TPaintScope(TControlCanvas& canvas, GdkEventExpose* event, int width, int height, TPoint origin = {});
    ~TPaintScope();
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

  private:
    TControlCanvas& canvas_;
  };
  TCanvas& Canvas() { return canvas_; }

private:
  TCanvas canvas_;
};

}  // namespace tsq
