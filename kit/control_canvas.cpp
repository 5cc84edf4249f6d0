#include "kit/control_canvas.h"

#include <gdk/gdk.h>

namespace tsq {

TControlCanvas::TControlCanvas() : canvas_(nullptr, 0, 0) {}

TControlCanvas::~TControlCanvas() = default;

TCanvas& TControlCanvas::Bind(GdkWindow* window, int width, int height) {
  if (window == nullptr) {
    canvas_.Bind(nullptr, 0, 0);
    return canvas_;
  }
  cairo_t* cr = gdk_cairo_create(window);
  canvas_.Bind(cr, width, height);
  cairo_destroy(cr);  // the canvas holds its own reference
  return canvas_;
}

TControlCanvas::TPaintScope::TPaintScope(TControlCanvas& canvas, GdkEventExpose* event, int width, int height)
    : canvas_(canvas) {
  cairo_t* cr = gdk_cairo_create(event->window);
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  canvas_.canvas_.Bind(cr, width, height);
  cairo_destroy(cr);
}

TControlCanvas::TPaintScope::~TPaintScope() { canvas_.canvas_.Bind(nullptr, 0, 0); }

}  // namespace tsq
