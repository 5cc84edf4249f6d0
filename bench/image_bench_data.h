#pragma once
// The picture the image benchmarks work on: smooth gradients with a little noise, so that PNG and
// JPEG compress it about as much as a photograph of a surface.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"

namespace tsq::bench {

inline void FillBenchImage(TglBitmapData& image, int size, TglBitmapFormat format) {
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const int64_t pixelSize = d.BitsPerPixel() / 8;
  TglBitmapBuffer buffer = AllocateBitmapBuffer(d.GetSize(size, size));
  std::minstd_rand random(7);
  uint8_t* p = buffer.get();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const auto noise = static_cast<uint8_t>(random() & 7);
      const uint8_t channels[4] = {static_cast<uint8_t>(x * 255 / size + noise),
                                   static_cast<uint8_t>(y * 255 / size + noise),
                                   static_cast<uint8_t>((x + y) * 127 / size), 255};
      for (int64_t c = 0; c < pixelSize; ++c) *p++ = channels[c % 4];
    }
  }
  image.SetData(std::move(buffer), format, size, size);
}

// The bench picture of size x size in format, written as a PNG file.
inline void WriteBenchPng(const std::string& file, int size, TglBitmapFormat format) {
  TglBitmapData image;
  FillBenchImage(image, size, format);
  TFileStream out(file, fmCreate);
  image.SaveToStream(out, ftPNG);
}

// The bench picture of size x size in format, as the writer of type stores it.
inline std::vector<uint8_t> EncodedBenchImage(int size, TglBitmapFormat format, TglBitmapFileType type) {
  TglBitmapData image;
  FillBenchImage(image, size, format);
  TMemoryStream stream;
  image.SaveToStream(stream, type);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

// A stream at the start of bytes, as a file read into memory.
inline void FillBenchStream(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
}

}  // namespace tsq::bench
