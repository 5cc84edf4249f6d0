/*
 * Keeps a copy of the latest frame drawn by the preview window and measures its lit pixels. The
 * constructor hooks the form's frame callback, which copies the back buffer into last_ and counts
 * it in frames_; Next runs the loop until that count has moved on. Rows stay in the order GL gave
 * them, so the pixel methods flip y when they index.
 */
#include "preview_frames.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "program_forms_fixture.h"
#include "ui/context_surface.h"
#include "ui/render_form.h"

namespace tsq::test {

TPreviewFrame::TPreviewFrame(int width, int height, std::vector<uint8_t> bottomUpRgba)
    : width_(width), height_(height), pixels_(std::move(bottomUpRgba)) {}

std::array<uint8_t, 4> TPreviewFrame::At(int x, int y) const {
  std::array<uint8_t, 4> rgba{};
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return rgba;
  // In a 4 by 3 frame, At(1, 0) takes pixel (3 - 1 - 0) * 4 + 1 = 9, which starts at byte 36.
  std::memcpy(rgba.data(), &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4], 4);
  return rgba;
}

int TPreviewFrame::LitCount() const {
  int count = 0;
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) count += Lit(&pixels_[i]) ? 1 : 0;
  return count;
}

std::array<double, 2> TPreviewFrame::LitCentroid() const {
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (Lit(&pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4])) {
        sumX += x;
        sumY += y;
        ++count;
      }
  // With nothing lit there is no mean; -1, -1 lies outside any frame.
  if (count == 0) return {-1, -1};
  return {sumX / count, sumY / count};
}

TPreviewFrames::TPreviewFrames() {
  TRenderControl* surface = ContextSurface(*RenderForm->Context());
  RenderForm->SetOnFrameDrawn([this, surface] {
    const int width = surface->Width(), height = surface->Height();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadBuffer(GL_BACK);
    gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    last_ = TPreviewFrame(width, height, std::move(pixels));
    ++frames_;
  });
}

// The callback holds this, so it must go before the object does.
TPreviewFrames::~TPreviewFrames() { RenderForm->SetOnFrameDrawn(nullptr); }

TPreviewFrame TPreviewFrames::Next(const std::function<bool()>& settled) {
  const int before = frames_;
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return frames_ > before && settled() && !RenderForm->FramePending(); }))
      << "no new frame in the preview window";
  return last_;
}

}  // namespace tsq::test
