/*
 * Drawing at once and drawing during an expose take the same path: a new cairo context for the
 * window, moved and clipped to the control's area, then bound to the one shared canvas. The end of
 * a paint scope leaves that canvas unbound, so later drawing needs a new Bind.
 */
#include "kit/control_canvas.h"

#include <gdk/gdk.h>

namespace tsq {
namespace {

void MoveToArea(cairo_t* cr, int width, int height, TPoint origin) {
  if (origin == TPoint{}) return;
  // Moving first puts the clip in the control's own coordinates: origin (30, 20) with 100 x 50
  // leaves window x 30 to 130 and y 20 to 70.
  cairo_translate(cr, origin.X, origin.Y);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
}

}  // namespace

TControlCanvas::TControlCanvas() : canvas_(nullptr, 0, 0) {}

TControlCanvas::~TControlCanvas() = default;

TCanvas& TControlCanvas::Bind(GdkWindow* window, int width, int height, TPoint origin) {
  if (window == nullptr) {
    canvas_.Bind(nullptr, 0, 0);
    return canvas_;
  }
  cairo_t* cr = gdk_cairo_create(window);
  MoveToArea(cr, width, height, origin);
  canvas_.Bind(cr, width, height);
  cairo_destroy(cr);  // the canvas holds its own reference
  return canvas_;
}

TControlCanvas::TPaintScope::TPaintScope(TControlCanvas& canvas, GdkEventExpose* event, int width, int height,
                                         TPoint origin)
    : canvas_(canvas) {
  cairo_t* cr = gdk_cairo_create(event->window);
  // The region is in window coordinates, so it must become the clip before the origin moves; the
  // area's clip can then only narrow it.
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  MoveToArea(cr, width, height, origin);
  canvas_.canvas_.Bind(cr, width, height);
  cairo_destroy(cr);
}

TControlCanvas::TPaintScope::~TPaintScope() { canvas_.canvas_.Bind(nullptr, 0, 0); }

}  // namespace tsq
