// fuzz-links: tsq_ui
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "kit/bitmap.h"
#include "ui/animated_gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsq::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  try {
    tsq::TAnimatedGif gif(stream);
    double now = 0;
    // The clock reads now by reference, so the steps below move time on without waiting.
    gif.SetClock([&now] { return now; });
    // One step more than there are frames, but at most 16: 3 frames give 4 steps, 40 give 16.
    const size_t steps = gif.Frames().size() < 16 ? gif.Frames().size() + 1 : 16;
    for (size_t i = 0; i < steps; ++i) {
      gif.Step(gif.GetWidth(), gif.GetHeight());
      now += 1001;
    }
    // Asks for a size derived from the picture's: 10 by 60 gives 6 by 24.
    gif.Step(gif.GetWidth() / 2 + 1, gif.GetHeight() * 2 % 97 + 1);
    tsq::TBitmap target(7, 5);
    gif.SetBackgroundMode(tsq::TGifBackgroundMode::gbmEraseBackground);
    gif.Animate(target.Canvas(), tsq::Rect(0, 0, 7, 5));
    now += 5000;
    gif.Animate(target.Canvas(), tsq::Rect(0, 0, 7, 5));
  } catch (const tsq::Exception&) {
  }
  return 0;
}
