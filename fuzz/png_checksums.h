#pragma once
// libpng refuses every critical chunk whose CRC does not match its bytes, so nearly every
// mutation of a PNG's header or image data ends in libpng's checksum test, and the program's own
// handling of sizes and pixel layouts behind it is never reached. The targets that read PNGs
// therefore give each chunk of an input that starts as a PNG the CRC of its mutated bytes before
// they read it. A chunk that runs past the input's end is left as it is.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tsq::fuzz {

inline std::vector<uint8_t> WithPngChecksumsFixed(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> png(data, data + size);
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return png;
  auto bigEndian = [&png](size_t at) {
    return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
  };
  // Each chunk: its length, 4 bytes of type, length bytes of data, the CRC of type and data.
  for (size_t at = sizeof kSignature; at + 12 <= size;) {
    const uint32_t length = bigEndian(at);
    if (length > size - at - 12) break;
    const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + size_t{length};
  }
  return png;
}

}  // namespace tsq::fuzz
