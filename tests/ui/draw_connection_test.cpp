// The arrows of the canvas, drawn into an offscreen picture and read back pixel by pixel.
#include <gtest/gtest.h>

#include "kit/bitmap.h"
#include "kit/canvas.h"
#include "ui/draw_connection.h"

namespace tsq {
namespace {

constexpr uint32_t kBackground = 0xFFFF0000;  // red, which the arrows never use

uint32_t Grey(int g) { return 0xFF000000u | uint32_t(g) << 16 | uint32_t(g) << 8 | uint32_t(g); }

struct TPixel {
  int x, y;
  uint32_t argb;
};

struct TCase {
  const char* what;
  TPoint consumer, source;
  std::vector<TPixel> pixels;  // empty: nothing may be drawn at all
};

TEST(DrawConnection, DrawsTheShortenedFadingLineAndTheNotchedArrowhead) {
  const uint32_t black = Grey(0);
  const TCase cases[] = {
      {"same point", {50, 50}, {50, 50}, {}},
      {"120 pixels apart: shortened to nothing", {20, 50}, {140, 50}, {}},
      {"horizontal",
       {20, 50},
       {220, 50},
       {{92, 50, Grey(38)},      // 12 of 80 steps from the consumer's end
        {120, 50, Grey(128)},    // half way: 127.5 rounds to even
        {160, 50, Grey(255)},    // the source's end, 60 pixels before its centre
        {161, 50, kBackground},  // nothing past it
        {79, 50, kBackground},   // nor before the tip
        {86, 49, black}, {86, 50, black}, {86, 51, black},  // the head covers the line
        {89, 50, Grey(29)},      // the notch leaves the line visible
        {86, 54, kBackground}}},
      {"steep",
       {50, 10},
       {60, 190},
       {{55, 100, Grey(127)}, {57, 129, Grey(250)}, {57, 130, Grey(254)}, {57, 131, kBackground},
        {53, 73, black}, {54, 73, black}}},
      {"shallow", {20, 100}, {260, 140}, {{140, 120, Grey(126)}, {200, 130, Grey(252)}, {201, 130, kBackground}}},
      {"leaving the canvas", {280, 20}, {280, 400}, {{280, 199, Grey(117)}, {280, 150, Grey(69)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap bitmap(300, 200);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().Color = clRed;
    canvas.FillRect(Rect(0, 0, 300, 200));
    DrawConnection(canvas, c.consumer, c.source);
    if (c.pixels.empty()) {
      for (uint32_t pixel : bitmap.ReadPixels()) ASSERT_EQ(pixel, kBackground);
      continue;
    }
    for (const TPixel& p : c.pixels)
      EXPECT_EQ(bitmap.GetPixel(p.x, p.y), p.argb) << "at " << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace tsq
