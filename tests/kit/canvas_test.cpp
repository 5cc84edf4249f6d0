// Drawing on a bitmap's canvas, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "kit/bitmap.h"
#include "kit/canvas.h"

namespace tsq {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// The bitmap as text, one character per pixel: '.' white, '#' black, 'r' red, 'b' blue, '?' other.
std::string Picture(const TBitmap& bitmap) {
  // Each row ends with a line break, so a failed comparison prints both pictures in readable form.
  std::string text;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t p = bitmap.GetPixel(x, y);
      text += p == kWhite ? '.' : p == kBlack ? '#' : p == kRed ? 'r' : p == kBlue ? 'b' : '?';
    }
    text += '\n';
  }
  return text;
}

class CanvasTest : public ::testing::Test {
protected:
  // A new bitmap is fully transparent and would read as '?', so each test starts from opaque
  // white.
  void SetUp() override {
    canvas_.Brush().Color = clWhite;
    canvas_.FillRect(Rect(0, 0, 6, 5));
  }
  TBitmap bitmap_{6, 5};
  // Bound to the bitmap's own canvas, so bitmap_ has to be declared first: members are initialized
  // in declaration order.
  TCanvas& canvas_ = bitmap_.Canvas();
};

TEST_F(CanvasTest, LinesLeaveOutTheirEndPixelAndMoveThePen) {
  canvas_.Pen().Color = clBlack;
  canvas_.MoveTo(0, 0);
  // Paints x = 0 to 3 and leaves the pen at (4, 0). The next line starts there and fills the
  // corner, then stops short of (4, 3), which stays white.
  canvas_.LineTo(4, 0);
  canvas_.LineTo(4, 3);
  canvas_.MoveTo(0, 1);
  canvas_.LineTo(3, 4);  // diagonal
  EXPECT_EQ(canvas_.PenPos(), (TPoint{3, 4}));
  EXPECT_EQ(Picture(bitmap_),
            "#####.\n"
            "#...#.\n"
            ".#..#.\n"
            "..#...\n"
            "......\n");
}

TEST_F(CanvasTest, RectangleOutlinesInsideAndFillsWithTheBrush) {
  canvas_.Pen().Color = clBlack;
  canvas_.Brush().Color = clRed;
  // Right and bottom are exclusive: the rectangle covers x = 1 to 4 and y = 0 to 3. The outline
  // takes the outermost pixels of that area and leaves a 2 x 2 interior for the brush.
  canvas_.Rectangle(1, 0, 5, 4);
  canvas_.Brush().Style = TBrushStyle::bsClear;
  canvas_.Pen().Color = clBlue;
  canvas_.Rectangle(0, 4, 6, 5);  // one row high: the outline is the row
  EXPECT_EQ(Picture(bitmap_),
            ".####.\n"
            ".#rr#.\n"
            ".#rr#.\n"
            ".####.\n"
            "bbbbbb\n");
}

TEST_F(CanvasTest, ClearBrushAndPenDrawNothing) {
  canvas_.Brush().Style = TBrushStyle::bsClear;
  canvas_.Pen().Style = TPenStyle::psClear;
  canvas_.Rectangle(0, 0, 6, 5);
  canvas_.FillRect(Rect(0, 0, 6, 5));
  canvas_.MoveTo(0, 0);
  canvas_.LineTo(5, 0);
  EXPECT_EQ(Picture(bitmap_), "......\n"
            "......\n"
            "......\n"
            "......\n"
            "......\n");
}

TEST_F(CanvasTest, PolygonFillsAndOutlinesIncludingTheCorners) {
  canvas_.Pen().Color = clBlack;
  canvas_.Brush().Color = clRed;
  // Unlike Rectangle, the polygon paints its corner points themselves: corners at 0 and 4 cover 5
  // x 5 pixels, with 3 x 3 left for the fill.
  canvas_.Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_EQ(Picture(bitmap_),
            "#####.\n"
            "#rrr#.\n"
            "#rrr#.\n"
            "#rrr#.\n"
            "#####.\n");
}

TEST_F(CanvasTest, PixelsOutsideTheBitmapAreIgnored) {
  canvas_.SetPixel(-1, 0, clBlack);
  // In a 6 x 5 bitmap, x = 6 is the first column outside and (5, 4) the last pixel inside. Writes
  // outside are dropped and reads there return 0.
  canvas_.SetPixel(6, 4, clBlack);
  canvas_.SetPixel(5, 4, clBlue);
  bitmap_.SetPixel(0, 0, kRed);
  EXPECT_EQ(bitmap_.GetPixel(-1, 0), 0u);
  EXPECT_EQ(bitmap_.GetPixel(6, 0), 0u);
  EXPECT_EQ(Picture(bitmap_),
            "r.....\n"
            "......\n"
            "......\n"
            "......\n"
            ".....b\n");
}

TEST(CanvasText, TextIsMeasuredAndDrawnInTheFontColourOverTheBrush) {
  TBitmap bitmap(120, 40);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().Height = 20;
  canvas.Font().Color = clBlack;
  canvas.Brush().Color = clRed;
  const int w = canvas.TextWidth("No preview"), h = canvas.TextHeight("No preview");
  EXPECT_GT(w, canvas.TextWidth("No"));
  EXPECT_GE(h, 20);
  EXPECT_LT(h, 40);
  canvas.TextOut(5, 2, "No preview");
  int dark = 0, red = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = bitmap.GetPixel(x, y);
      const bool inside = x >= 5 && x < 5 + w && y >= 2 && y < 2 + h;
      if (!inside) {
        // The bitmap was never filled, so 0 means untouched: neither glyphs nor background may
        // leave the box that TextWidth and TextHeight measured.
        ASSERT_EQ(p, 0u) << x << "," << y;
        continue;
      }
      // Smoothed glyph edges mix black with red. A half-covered pixel near 0x800000 counts as
      // neither dark nor background, which is why the limits below are loose and not exact counts.
      if ((p & 0xFFFFFF) < 0x404040) ++dark;
      if (p == kRed) ++red;
    }
  }
  EXPECT_GT(dark, 20);
  EXPECT_GT(red, w * h / 2);
}

TEST(CanvasPictures, DrawBlendsAlphaAndStretchDrawScales) {
  TBitmap picture(2, 1);
  picture.SetPixel(0, 0, kBlue);
  picture.SetPixel(1, 0, 0x00000000);
  TBitmap target(4, 2);
  TCanvas& canvas = target.Canvas();
  canvas.Brush().Color = clRed;
  canvas.FillRect(Rect(0, 0, 4, 2));
  // The 2 x 1 picture lands on (1, 1) and (2, 1), so the row above must stay red.
  canvas.Draw(1, 1, picture);
  EXPECT_EQ(target.GetPixel(1, 1), kBlue);
  EXPECT_EQ(target.GetPixel(2, 1), kRed);  // transparent: what was there stays
  EXPECT_EQ(target.GetPixel(1, 0), kRed);

  TBitmap flat(1, 1);
  flat.SetPixel(0, 0, kBlack);
  canvas.StretchDraw(Rect(0, 0, 4, 2), flat);
  // The outer columns matter most: scaling that blended in transparency from beyond the single
  // source pixel would leave them less than black.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, 1), kBlack) << x;
}

TEST(CanvasPictures, CopyRectTakesOnlyWhatLiesOnTheSource) {
  TBitmap source(3, 3);
  source.Canvas().Brush().Color = clBlue;
  source.Canvas().FillRect(Rect(0, 0, 3, 3));
  source.SetPixel(2, 2, kBlack);
  TBitmap target(3, 3);
  target.Canvas().Brush().Color = clWhite;
  target.Canvas().FillRect(Rect(0, 0, 3, 3));
  // The source rectangle reaches one column and one row past the 3 x 3 source. Target (x, y) takes
  // source (x + 1, y + 1), so the black pixel moves from (2, 2) to (1, 1), while column 2 and row
  // 2 have no source and stay white.
  target.Canvas().CopyRect(Rect(0, 0, 3, 3), source.Canvas(), Rect(1, 1, 4, 4));
  EXPECT_EQ(Picture(target),
            "bb.\n"
            "b#.\n"
            "...\n");
}

TEST(BitmapPixels, StraightAlphaSurvivesTheStore) {
  TBitmap bitmap(2, 1);
  bitmap.SetPixel(0, 0, 0x80FF8000);
  bitmap.SetPixel(1, 0, 0x00123456);  // fully transparent: colour is gone
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x80FF8000u);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
  // At alpha 0x80 (128), red 255 is stored as 128 and green 128 as 64.25, rounded to 0x40. Reading
  // back gives 64 * 255 / 128 = 127.5, which has to round up to return the original 0x80.
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0x80804000u);  // stored premultiplied
  EXPECT_EQ(bitmap.ScanLine(1), nullptr);
  const std::vector<uint32_t> pixels = bitmap.ReadPixels();
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0x80FF8000, 0}));
}

TEST(BitmapPixels, SizesClampAndANewSizeClears) {
  TBitmap bitmap(-3, 2);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_TRUE(bitmap.GetEmpty());
  bitmap.SetSize(2, 2);
  bitmap.SetPixel(1, 1, kRed);
  // Taken before the resize on purpose: a canvas reference that callers already hold has to stay
  // usable and draw on the new pixels.
  TCanvas& canvas = bitmap.Canvas();
  bitmap.SetSize(3, 3);
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0u);
  canvas.SetPixel(2, 2, clBlack);  // the canvas follows the new size
  EXPECT_EQ(bitmap.GetPixel(2, 2), kBlack);
  // Too large a size is refused with an exception, whereas a negative one is clamped to 0.
  EXPECT_THROW(bitmap.SetSize(40000, 1), EInvalidGraphic);
}

}  // namespace
}  // namespace tsq
