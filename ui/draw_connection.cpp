#include "ui/draw_connection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tsq {
namespace {

// How far the line keeps off each window's centre along its major axis, in pixels.
constexpr int kShortening = 60;
// Lines shorter than this after shortening are not worth an arrow.
constexpr double kMinLength = 10;
constexpr double kWingBack = 10;
constexpr double kWingAside = 3;
constexpr double kNotchBack = 7;

// Both ends moved kShortening pixels inwards along the major axis; the minor axis follows the
// slope, divisions truncating towards zero.
TConnectionEnds ShortenedEnds(TPoint p1, TPoint p2, int sx, int sy) {
  const int dx = std::abs(p2.X - p1.X);
  const int dy = std::abs(p2.Y - p1.Y);
  if (dx <= dy) {
    const int minor = dx * sx * kShortening / dy;
    return {{p1.X + minor, p1.Y + sy * kShortening}, {p2.X - minor, p2.Y - sy * kShortening}};
  }
  const int minor = dy * sy * kShortening / dx;
  return {{p1.X + sx * kShortening, p1.Y + minor}, {p2.X - sx * kShortening, p2.Y - minor}};
}

// The line's steps from the consumer towards the source; with the ends shortened as above, they
// also lead from A to B.
int StepX(TPoint consumer, TPoint source) { return consumer.X < source.X ? 1 : -1; }
int StepY(TPoint consumer, TPoint source) { return consumer.Y < source.Y ? 1 : -1; }

double Length(const TConnectionEnds& ends) {
  return std::hypot(double(ends.B.X - ends.A.X), double(ends.B.Y - ends.A.Y));
}

int Round(double value) { return static_cast<int>(std::lrint(value)); }

bool Inside(const TCanvas& canvas, int x, int y) {
  return x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height();
}

// Bresenham from A to B, each pixel one step greyer; stops at B or once the grey passes white.
void DrawFadingLine(TCanvas& canvas, TConnectionEnds ends, int sx, int sy, double length) {
  const int w = std::abs(ends.B.X - ends.A.X);
  const int h = std::abs(ends.B.Y - ends.A.Y);
  int error = w - h;
  int x = ends.A.X;
  int y = ends.A.Y;
  for (int step = 0;; ++step) {
    const double grey = 255.0 * step / length;
    if (grey > 255) return;
    const int g = Round(grey);
    if (Inside(canvas, x, y)) canvas.SetPixel(x, y, RGBToColor(g, g, g));
    if (x == ends.B.X && y == ends.B.Y) return;
    const int twice = 2 * error;
    if (twice > -h) {
      error -= h;
      x += sx;
    }
    if (twice < w) {
      error += w;
      y += sy;
    }
  }
}

void DrawArrowHead(TCanvas& canvas, TConnectionEnds ends, double length) {
  const double ux = (ends.A.X - ends.B.X) / length;
  const double uy = (ends.A.Y - ends.B.Y) / length;
  const double ax = ends.A.X;
  const double ay = ends.A.Y;
  canvas.Brush().Color = clBlack;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Pen().Color = clBlack;
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Pen().Width = 1;
  canvas.Polygon({
      ends.A,
      {Round(ax - kWingBack * ux + kWingAside * uy), Round(ay - kWingBack * uy - kWingAside * ux)},
      {Round(ax - kNotchBack * ux), Round(ay - kNotchBack * uy)},
      {Round(ax - kWingBack * ux - kWingAside * uy), Round(ay - kWingBack * uy + kWingAside * ux)},
  });
}

}  // namespace

std::optional<TConnectionEnds> ConnectionEnds(TPoint consumer, TPoint source) {
  if (consumer == source) return std::nullopt;
  // Windows closer than both shortenings together along the major axis leave no line: its ends
  // would pass each other, and a line from one to the other would run away from both windows,
  // past the source and out behind the consumer.
  const int major = std::max(std::abs(source.X - consumer.X), std::abs(source.Y - consumer.Y));
  if (major < 2 * kShortening) return std::nullopt;
  const TConnectionEnds ends = ShortenedEnds(consumer, source, StepX(consumer, source), StepY(consumer, source));
  if (Length(ends) < kMinLength) return std::nullopt;
  return ends;
}

void DrawConnection(TCanvas& canvas, TPoint consumer, TPoint source) {
  const std::optional<TConnectionEnds> ends = ConnectionEnds(consumer, source);
  if (!ends) return;
  const double length = Length(*ends);
  DrawFadingLine(canvas, *ends, StepX(consumer, source), StepY(consumer, source), length);
  DrawArrowHead(canvas, *ends, length);
}

}  // namespace tsq
