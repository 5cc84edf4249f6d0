/*
 * Decodes the embedded loading picture on first request and hands out that one object afterwards.
 */
#include "ui/load_anim_gif.h"

#include <memory>

#include "foundation/stream.h"
#include "ui/load_anim.h"

namespace tsq {
namespace {

constexpr TColor kLoadAnimBackground = 0xFFFFFF;

std::unique_ptr<TAnimatedGif>& LoadAnimGifPtr() {
  static std::unique_ptr<TAnimatedGif> gif;
  return gif;
}

std::unique_ptr<TAnimatedGif> MakeLoadAnimGif() {
  const std::span<const uint8_t> bytes = LoadAnimPicture();
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing left the position at the end; the GIF is read from the start.
  stream.SetPosition(0);
  auto gif = std::make_unique<TAnimatedGif>(stream);
  gif->SetBackgroundColor(kLoadAnimBackground);
  gif->SetBackgroundMode(TGifBackgroundMode::gbmEraseBackground);
  return gif;
}

}  // namespace

TAnimatedGif& LoadAnimGif() {
  std::unique_ptr<TAnimatedGif>& gif = LoadAnimGifPtr();
  // If making the picture throws, the pointer stays empty and the next call tries again.
  if (!gif) gif = MakeLoadAnimGif();
  return *gif;
}


}  // namespace tsq
