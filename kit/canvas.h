#pragma once
// Drawing in whole pixels on a bitmap or, during painting, on a widget: pen, brush and font as
// a picture editor knows them, lines that leave out their end pixel, rectangles whose outline
// lies inside them, text with its top-left at the given point.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/color.h"
#include "kit/rect.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tsq {

class TGraphic;

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TFont {
  std::string Name = "Sans";
  int Height = 13;  // pixels
  TColor Color = clBlack;
};

class TCanvas {
public:
  // Draws through cr, whose drawable is width x height pixels; the canvas takes a reference.
  TCanvas(cairo_t* cr, int width, int height);
  ~TCanvas();
  // Draws through cr from now on (nullptr: drawing does nothing); pen, brush and font stay.
  void Bind(cairo_t* cr, int width, int height);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TPoint PenPos() const { return penPos_; }

  void MoveTo(int x, int y);
  // A line from the pen position to (x, y) without its end pixel; the pen position moves there.
  void LineTo(int x, int y);
  void FillRect(const TRect& rect);
  // Filled with the brush, outlined with the pen, both inside the rectangle.
  void Rectangle(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom) { Rectangle(Rect(left, top, right, bottom)); }
  // Filled with the brush (alternating rule), outlined with the pen.
  void Polygon(const std::vector<TPoint>& points);
  void SetPixel(int x, int y, TColor color);

  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  TPoint TextExtent(const std::string& text);
  // With a solid brush the text's box is filled first.
  void TextOut(int x, int y, const std::string& text);

  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);
  // Copies source's area src into dest of this canvas, scaled; pixels replace what is there.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);

  // Paints the src area of an image surface into dest, scaled; replace ignores what is there,
  // otherwise the image's alpha blends it over.
  void PaintSurface(cairo_surface_t* surface, const TRect& dest, const TRect& src, bool replace);

  // The cairo context (null while unbound), for pictures that draw themselves.
  cairo_t* Context() const { return cr_; }

private:
  void SetSourceColor(TColor color);
  void FillPixelRect(double x, double y, double w, double h);
  void StrokeSegment(TPoint from, TPoint to, bool withEnd);

  cairo_t* cr_;
  int width_;
  int height_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
};

}  // namespace tsq
