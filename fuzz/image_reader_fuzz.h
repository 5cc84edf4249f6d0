#pragma once
// The shared body of the image reader targets: feed the input to one reader, and when it takes
// the input, walk the whole pixel buffer it made and put it through the operations that read
// every pixel, so that a buffer shorter than the header promised shows as an overflow here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "gl/bitmap_data.h"

namespace tsq::fuzz {

using TImageLoader = bool (TglBitmapData::*)(TStream&);

inline void ExerciseImage(TglBitmapData& image, const uint8_t* data, size_t size) {
  const int64_t bytes = image.DataSize();
  if (bytes > 0 && image.Data()) {
    std::vector<uint8_t> copy(static_cast<size_t>(bytes));
    std::memcpy(copy.data(), image.Data(), copy.size());
  }
  if (image.GetFormatDescriptor().IsCompressed()) return;
  Refusable([&] { image.FlipHorz(); });
  // A target format that depends on the input, so that the conversion paths get explored too.
  const auto target = static_cast<TglBitmapFormat>(1 + (size > 0 ? data[size - 1] : 0) % (tfDepth32ui1));
  Refusable([&] { image.ConvertTo(target); });
}

// Runs read(image, stream) on the input: true when it took the stream, false when it did not
// (and must then leave the stream where it found it), or a refusal.
template <typename Read>
void FuzzImageRead(Read&& read, const uint8_t* data, size_t size) {
  TMemoryStream stream;
  FillStream(stream, data, size);
  TglBitmapData image;
  bool loaded = false, answered = false;
  Refusable([&] {
    loaded = read(image, stream);
    answered = true;
  });
  if (!answered) return;
  if (!loaded) {
    // A reader that refuses its input must leave the stream where it found it, so that the next
    // reader in line sees the same bytes.
    if (stream.Position() != 0) __builtin_trap();
    return;
  }
  if (stream.Position() > static_cast<int64_t>(size)) __builtin_trap();
  ExerciseImage(image, data, size);
}

inline void FuzzImageReader(TImageLoader loader, const uint8_t* data, size_t size) {
  FuzzImageRead([loader](TglBitmapData& image, TStream& stream) { return (image.*loader)(stream); }, data, size);
}

}  // namespace tsq::fuzz
