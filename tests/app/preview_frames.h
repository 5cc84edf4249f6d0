#pragma once
// The preview window's frames as the user sees them: every frame the window draws is read back
// from its back buffer before the swap, so that a test can look at the picture that followed
// its last action.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tsq::test {

// One frame, read top row first.
class TPreviewFrame {
public:
  TPreviewFrame() = default;
  TPreviewFrame(int width, int height, std::vector<uint8_t> bottomUpRgba);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at x, y counted from the top left corner.
  std::array<uint8_t, 4> At(int x, int y) const;
  std::array<uint8_t, 4> Centre() const { return At(width_ / 2, height_ / 2); }
  // Pixels brighter than the black background, and their mean position.
  int LitCount() const;
  std::array<double, 2> LitCentroid() const;

  bool operator==(const TPreviewFrame& other) const = default;

private:
  static bool Lit(const uint8_t* rgba) { return rgba[0] + rgba[1] + rgba[2] > 8; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;  // RGBA, bottom row first as GL reads them
};

// Reads the frames of the program's preview window while it lives.
class TPreviewFrames {
public:
  TPreviewFrames();
  ~TPreviewFrames();
  TPreviewFrames(const TPreviewFrames&) = delete;
  TPreviewFrames& operator=(const TPreviewFrames&) = delete;

  // Runs the event loop and the idle handlers, which draw, until a frame came after this call
  // and settled holds with no further frame due; that frame shows the outcome of what came
  // before. Fails the test when none comes.
  TPreviewFrame Next(const std::function<bool()>& settled = [] { return true; });

private:
  int frames_ = 0;
  TPreviewFrame last_;
};

}  // namespace tsq::test
