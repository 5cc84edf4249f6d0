/*
 * Draws lines, shapes, text and pictures on a cairo context with the current pen, brush and font.
 * A canvas may be unbound: the public drawing methods then paint nothing, though the pen position
 * can still move and text can be measured. The private helpers for colour, rectangles and segments
 * do not check for a context, so their callers must. Text goes through a cache of layouts, one per
 * thread, and surfaces are painted through PaintSurface.
 */
#include "kit/canvas.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "kit/graphic.h"

namespace tsq {

namespace {

// Pixel-exact drawing: no edge is smoothed, so what a test reads back is what was asked for.
void PrepareContext(cairo_t* cr) {
  if (cr) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// Bresenham's line: visits one pixel per step along the longer axis. From (0,0) to (3,1) it visits
// (0,0), (1,0) and (2,1), and (3,1) only when withEnd is set.
template <typename Visit>
void VisitLinePixels(int x0, int y0, int x1, int y1, bool withEnd, Visit visit) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    const bool atEnd = x0 == x1 && y0 == y1;
    if (atEnd) {
      if (withEnd) visit(x0, y0);
      return;
    }
    visit(x0, y0);
    // Both tests use the error from before this step; when both hold, the line moves diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The height is an absolute size in pixels, at least 1, not a size in points. The caller owns the
// returned layout.
PangoLayout* MakeLayout(cairo_t* cr, const TFont& font, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_from_string(font.Name.c_str());
  pango_font_description_set_absolute_size(description, std::max(font.Height, 1) * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

// Laying a text out is most of what measuring or drawing it costs, and the same texts come again
// and again (every node window without a preview says the same in the same font): each text is
// laid out once per font and kept, per thread, as the text library wants. A drawing context of
// other font options lays a kept text out anew.
class TLayoutCache {
public:
  ~TLayoutCache() { Clear(); }
  // The returned layout belongs to the cache. A later call may empty the cache, so use the layout
  // at once and do not keep or unref it.
  PangoLayout* Layout(cairo_t* cr, const TFont& font, const std::string& text) {
    // The colour is left out of the key because it is set only when the text is drawn; texts that
    // differ in colour alone share a layout.
    std::string key = font.Name + '\n' + std::to_string(font.Height) + '\n' + text;
    if (const auto found = layouts_.find(key); found != layouts_.end()) {
      if (cr != nullptr) pango_cairo_update_layout(cr, found->second);
      return found->second;
    }
    // A full cache is emptied as a whole, which needs no record of use. The scratch context goes
    // with it and is made again on demand.
    if (layouts_.size() >= kKept) Clear();
    PangoLayout* layout = MakeLayout(cr != nullptr ? cr : Scratch(), font, text);
    layouts_.emplace(std::move(key), layout);
    return layout;
  }

private:
  static constexpr size_t kKept = 512;
  // A 1 x 1 surface gives Pango a context to lay text out with when the canvas has none.
  cairo_t* Scratch() {
    if (scratch_ == nullptr) {
      scratchSurface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
      scratch_ = cairo_create(scratchSurface_);
    }
    return scratch_;
  }
  void Clear() {
    for (auto& [key, layout] : layouts_) g_object_unref(layout);
    layouts_.clear();
    if (scratch_ != nullptr) cairo_destroy(scratch_), scratch_ = nullptr;
    if (scratchSurface_ != nullptr) cairo_surface_destroy(scratchSurface_), scratchSurface_ = nullptr;
  }
  std::unordered_map<std::string, PangoLayout*> layouts_;
  cairo_surface_t* scratchSurface_ = nullptr;
  cairo_t* scratch_ = nullptr;
};

PangoLayout* CachedLayout(cairo_t* cr, const TFont& font, const std::string& text) {
  thread_local TLayoutCache cache;
  return cache.Layout(cr, font, text);
}

}  // namespace

TCanvas::TCanvas(cairo_t* cr, int width, int height) : cr_(nullptr), width_(0), height_(0) {
  Bind(cr, width, height);
}

TCanvas::~TCanvas() { Bind(nullptr, 0, 0); }

void TCanvas::Bind(cairo_t* cr, int width, int height) {
  // The new context is referenced before the old one is released, so binding the same context
  // again cannot destroy it.
  if (cr) cairo_reference(cr);
  if (cr_) cairo_destroy(cr_);
  cr_ = cr;
  width_ = width;
  height_ = height;
  PrepareContext(cr_);
}

void TCanvas::SetSourceColor(TColor color) {
  cairo_set_source_rgb(cr_, ColorRed(color) / 255.0, ColorGreen(color) / 255.0, ColorBlue(color) / 255.0);
}

void TCanvas::FillPixelRect(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  cairo_rectangle(cr_, x, y, w, h);
  cairo_fill(cr_);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  // The pen moves even when nothing is drawn. The end pixel is left out, so a chain of LineTo
  // calls does not paint the joints twice.
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (!cr_ || pen_.Style == TPenStyle::psClear) return;
  StrokeSegment(from, {x, y}, false);
}

void TCanvas::StrokeSegment(TPoint from, TPoint to, bool withEnd) {
  SetSourceColor(pen_.Color);
  // Wide lines are left to cairo, with round caps and the ends at pixel centres (hence 0.5).
  // withEnd has no effect on them.
  if (pen_.Width > 1) {
    cairo_set_line_width(cr_, pen_.Width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr_, from.X + 0.5, from.Y + 0.5);
    cairo_line_to(cr_, to.X + 0.5, to.Y + 0.5);
    cairo_stroke(cr_);
    return;
  }
  if (from.X == to.X || from.Y == to.Y) {
    // Straight lines as one rectangle: colour strips draw thousands of them.
    int left = std::min(from.X, to.X), right = std::max(from.X, to.X);
    int top = std::min(from.Y, to.Y), bottom = std::max(from.Y, to.Y);
    if (!withEnd) {
      if (from.X == to.X && from.Y == to.Y) return;
      // Takes the end pixel off on the side where the line ends: from x = 2 to 6 fills 2..5, from
      // 6 to 2 fills 3..6.
      if (from.X != to.X) (to.X > from.X ? right : left) += to.X > from.X ? -1 : 1;
      else (to.Y > from.Y ? bottom : top) += to.Y > from.Y ? -1 : 1;
    }
    FillPixelRect(left, top, right - left + 1, bottom - top + 1);
    return;
  }
  // The pixels are gathered as unit squares in one path, which the fill below paints in a single
  // call.
  VisitLinePixels(from.X, from.Y, to.X, to.Y, withEnd, [this](int px, int py) { cairo_rectangle(cr_, px, py, 1, 1); });
  cairo_fill(cr_);
}

void TCanvas::FillRect(const TRect& rect) {
  if (!cr_ || brush_.Style == TBrushStyle::bsClear) return;
  SetSourceColor(brush_.Color);
  FillPixelRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TCanvas::Rectangle(const TRect& rect) {
  if (!cr_) return;
  FillRect(rect);
  if (pen_.Style == TPenStyle::psClear) return;
  // The border lies inside rect. Its bands are limited to the size of the rectangle: a pen of 3 on
  // a height of 2 paints bands 2 high, so nothing spills over the edge.
  const int w = rect.Width(), h = rect.Height(), pw = std::max(pen_.Width, 1);
  SetSourceColor(pen_.Color);
  FillPixelRect(rect.Left, rect.Top, w, std::min(pw, h));
  FillPixelRect(rect.Left, rect.Bottom - std::min(pw, h), w, std::min(pw, h));
  FillPixelRect(rect.Left, rect.Top, std::min(pw, w), h);
  FillPixelRect(rect.Right - std::min(pw, w), rect.Top, std::min(pw, w), h);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (!cr_ || points.empty()) return;
  if (brush_.Style == TBrushStyle::bsSolid && points.size() > 2) {
    SetSourceColor(brush_.Color);
    cairo_save(cr_);
    // Where the outline crosses itself, areas enclosed an even number of times stay unfilled.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    // Pixel centres inside the outline are filled.
    cairo_move_to(cr_, points[0].X + 0.5, points[0].Y + 0.5);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].X + 0.5, points[i].Y + 0.5);
    cairo_close_path(cr_);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  if (pen_.Style == TPenStyle::psClear) return;
  // The remainder leads the last point back to the first. End pixels are included, so a single
  // point still paints one pixel.
  for (size_t i = 0; i < points.size(); ++i) StrokeSegment(points[i], points[(i + 1) % points.size()], true);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!cr_) return;
  SetSourceColor(color);
  FillPixelRect(x, y, 1, 1);
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).X; }

int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).Y; }

TPoint TCanvas::TextExtent(const std::string& text) {
  // Measuring needs no drawable; an unbound canvas measures as the text library lays out alone.
  int w = 0, h = 0;
  pango_layout_get_pixel_size(CachedLayout(cr_, font_, text), &w, &h);
  return {w, h};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!cr_) return;
  PangoLayout* layout = CachedLayout(cr_, font_, text);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  // A solid brush paints the text's background box first; with a clear brush the text goes
  // straight onto what is there.
  if (brush_.Style == TBrushStyle::bsSolid) {
    SetSourceColor(brush_.Color);
    FillPixelRect(x, y, w, h);
  }
  SetSourceColor(font_.Color);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  // Drops the current point, so that it does not become part of a later path.
  cairo_new_path(cr_);
  // The pen ends at the top right of the text, where a following LineTo starts.
  penPos_ = {x + w, y};
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  graphic.Draw(*this, Bounds(x, y, graphic.GetWidth(), graphic.GetHeight()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) { graphic.Draw(*this, rect); }

// Paints the part src of the surface scaled into dest, clipped to dest. A src 10 wide into a dest
// 40 wide scales by 4, and the offset -src.Left brings the corner of src onto the corner of dest.
void TCanvas::PaintSurface(cairo_surface_t* surface, const TRect& dest, const TRect& src, bool replace) {
  if (!cr_ || !surface || dest.Width() <= 0 || dest.Height() <= 0 || src.Width() <= 0 || src.Height() <= 0) return;
  const bool sameSize = dest.Width() == src.Width() && dest.Height() == src.Height();
  cairo_save(cr_);
  cairo_rectangle(cr_, dest.Left, dest.Top, dest.Width(), dest.Height());
  cairo_clip(cr_);
  cairo_translate(cr_, dest.Left, dest.Top);
  cairo_scale(cr_, double(dest.Width()) / src.Width(), double(dest.Height()) / src.Height());
  cairo_set_source_surface(cr_, surface, -src.Left, -src.Top);
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  // At equal size the pixels are taken over exactly; smoothing is used only when scaling.
  cairo_pattern_set_filter(pattern, sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Repeats the edge pixels outwards; otherwise smoothing would mix transparency into the borders
  // of a scaled picture.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // Replacing copies the alpha as well; otherwise the surface is blended over what is there.
  cairo_set_operator(cr_, replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
  if (!source.cr_) return;
  cairo_surface_t* target = cairo_get_target(source.cr_);
  // Finishes pending drawing on the source before its pixels are read.
  cairo_surface_flush(target);
  // Only the part of src that lies on the source is copied; the rest of dest stays as it is.
  const TRect onSource = Rect(std::max(src.Left, 0), std::max(src.Top, 0), std::min(src.Right, source.width_),
                              std::min(src.Bottom, source.height_));
  if (onSource.Width() <= 0 || onSource.Height() <= 0 || src.Width() <= 0 || src.Height() <= 0) return;
  // The scale comes from the whole src, not from the clipped part, so what is copied keeps its
  // place. With src from -10 to 30 and dest from 0 to 80 the scale is 2, and the copy begins at
  // 20.
  const double scaleX = double(dest.Width()) / src.Width(), scaleY = double(dest.Height()) / src.Height();
  const TRect destPart = Rect(dest.Left + int(std::lround((onSource.Left - src.Left) * scaleX)),
                              dest.Top + int(std::lround((onSource.Top - src.Top) * scaleY)),
                              dest.Left + int(std::lround((onSource.Right - src.Left) * scaleX)),
                              dest.Top + int(std::lround((onSource.Bottom - src.Top) * scaleY)));
  PaintSurface(target, destPart, onSource, true);
}

}  // namespace tsq
