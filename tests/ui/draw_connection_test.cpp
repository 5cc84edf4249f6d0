// The arrows of the canvas: where their lines begin and end between node windows near and far in
// every direction, and what they draw into an offscreen picture, read back pixel by pixel.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

std::string Text(const std::optional<TConnectionEnds>& ends) {
  if (!ends) return "no line";
  return std::to_string(ends->A.X) + "," + std::to_string(ends->A.Y) + " to " + std::to_string(ends->B.X) + "," +
         std::to_string(ends->B.Y);
}

// Node windows are 100 pixels wide and 107 high; the consumer's centre is at 400, 300.
TEST(DrawConnection, EndsKeepOffBothWindowsAndWindowsThatCloseHaveNoLine) {
  const TPoint consumer{400, 300};
  struct TEndsCase {
    const char* what;
    TPoint source;
    const char* ends;  // "A to B"
  } const cases[] = {
      {"the same place", {400, 300}, "no line"},
      {"overlapping, left", {350, 300}, "no line"},
      {"overlapping, right", {460, 310}, "no line"},
      {"overlapping, above", {400, 240}, "no line"},
      {"overlapping, below", {390, 380}, "no line"},
      {"overlapping, above left", {340, 250}, "no line"},
      {"overlapping, below right", {430, 350}, "no line"},
      {"touching, left", {300, 300}, "no line"},
      {"touching, right", {500, 300}, "no line"},
      {"touching, above", {400, 193}, "no line"},
      {"touching, below", {400, 407}, "no line"},
      {"touching corners, above left", {300, 193}, "no line"},
      {"touching corners, below right", {500, 407}, "no line"},
      {"touching corners, above right", {500, 193}, "no line"},
      {"touching corners, below left", {300, 407}, "no line"},
      {"above left, 90 and 80 apart", {310, 220}, "no line"},
      {"20 pixels between them: shortened to nothing", {520, 300}, "no line"},
      {"29 pixels between them: 9 pixels left", {271, 300}, "no line"},
      {"30 pixels between them: 10 pixels left", {530, 300}, "460,300 to 470,300"},
      {"23 pixels between them, below", {400, 430}, "400,360 to 400,370"},
      {"far, left", {100, 300}, "340,300 to 160,300"},
      {"far, above", {400, 50}, "400,240 to 400,110"},
      {"far, shallow above left", {150, 100}, "340,252 to 210,148"},
      {"far, steep below right", {480, 600}, "416,360 to 464,540"},
      {"far, diagonal above right", {600, 100}, "460,240 to 540,160"},
  };
  for (const TEndsCase& c : cases) EXPECT_EQ(Text(ConnectionEnds(consumer, c.source)), c.ends) << c.what;
}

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
      // The source overlaps the consumer above and left of it: no line away from both.
      {"overlapping windows", {200, 120}, {150, 90}, {}},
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
