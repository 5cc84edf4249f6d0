#include "gl/pixel_byte_shuffle.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TSQ_SHUFFLE_SSSE3 1
#endif

namespace tsq {

namespace {

// Bytes of a channel of the given range: 1 or 2, or 0 for a range that is no whole byte.
int ChannelBytes(uint32_t range) { return range == 0xFF ? 1 : range == 0xFFFF ? 2 : 0; }

// Byte offset of a channel inside the little-endian pixel, or -1 when it is not byte-aligned.
int ChannelOffset(const TFormatDescriptor& d, int channel) {
  const int shift = d.Shift()[channel];
  return shift % 8 == 0 ? shift / 8 : -1;
}

bool PixelFits(const TFormatDescriptor& d) {
  return d.MovesWholeBytes() && d.BitsPerPixel() % 8 == 0 && d.BitsPerPixel() >= 8 && d.BitsPerPixel() <= 64;
}

// The source bytes of a channel as the per-pixel conversion would carry them: index i of the
// result feeds destination byte i of the channel. False when no byte move gives that result.
bool CarriedBytes(int sourceBytes, int destBytes, TChannelCarry carry, int (&fromByte)[2]) {
  if (sourceBytes == destBytes) {  // equal ranges: the value itself, whatever the carry
    fromByte[0] = 0, fromByte[1] = 1;
    return true;
  }
  if (sourceBytes == 2 && destBytes == 1 && carry == TChannelCarry::Shift) {  // value >> 8
    fromByte[0] = 1;
    return true;
  }
  if (sourceBytes == 1 && destBytes == 2 && carry == TChannelCarry::Scale) {  // value * 257
    fromByte[0] = fromByte[1] = 0;
    return true;
  }
  return false;
}

template <int kSource, int kDest>
void ShuffleFixed(const TPixelByteShuffle& shuffle, const uint8_t* source, uint8_t* dest, int64_t count) {
  uint8_t from[kDest], keep[kDest], add[kDest];
  std::memcpy(from, shuffle.from, kDest);
  std::memcpy(keep, shuffle.keep, kDest);
  std::memcpy(add, shuffle.add, kDest);
  for (int64_t p = 0; p < count; ++p, source += kSource, dest += kDest) {
    uint8_t in[kSource];  // read whole before writing: the conversion may run in place
    std::memcpy(in, source, kSource);
    for (int i = 0; i < kDest; ++i) dest[i] = static_cast<uint8_t>((in[from[i]] & keep[i]) | add[i]);
  }
}

void ShuffleAnySize(const TPixelByteShuffle& shuffle, const uint8_t* source, uint8_t* dest, int64_t count) {
  for (int64_t p = 0; p < count; ++p, source += shuffle.sourceBytes, dest += shuffle.destBytes) {
    uint8_t in[8];
    std::memcpy(in, source, static_cast<size_t>(shuffle.sourceBytes));
    for (int i = 0; i < shuffle.destBytes; ++i) {
      dest[i] = static_cast<uint8_t>((in[shuffle.from[i]] & shuffle.keep[i]) | shuffle.add[i]);
    }
  }
}

#ifdef TSQ_SHUFFLE_SSSE3
// Four pixels at a time with one byte shuffle instruction; the last pixels (whose 16-byte load
// or store would pass the end of a buffer) are left to the byte loop. Returns the pixels done.
__attribute__((target("ssse3"))) int64_t ShuffleFourAtOnce(const TPixelByteShuffle& shuffle, const uint8_t* source,
                                                           uint8_t* dest, int64_t count) {
  const int s = shuffle.sourceBytes, d = shuffle.destBytes;
  alignas(16) uint8_t select[16], add[16];
  std::memset(select, 0x80, sizeof select);  // 0x80: the byte becomes 0
  std::memset(add, 0, sizeof add);
  for (int pixel = 0; pixel < 4; ++pixel) {
    for (int i = 0; i < d; ++i) {
      if (shuffle.keep[i]) select[pixel * d + i] = static_cast<uint8_t>(pixel * s + shuffle.from[i]);
      add[pixel * d + i] = shuffle.add[i];
    }
  }
  const __m128i selectBytes = _mm_load_si128(reinterpret_cast<const __m128i*>(select));
  const __m128i addBytes = _mm_load_si128(reinterpret_cast<const __m128i*>(add));
  int64_t done = 0;
  // Whole 16-byte loads and stores inside both buffers.
  while (count - done >= 4 && (count - done) * s >= 16 && (count - done) * d >= 16) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_or_si128(_mm_shuffle_epi8(in, selectBytes), addBytes));
    source += 4 * s, dest += 4 * d, done += 4;
  }
  return done;
}

bool FourAtOnceFits(const TPixelByteShuffle& shuffle) {
  static const bool supported = __builtin_cpu_supports("ssse3");
  // In place only when a chunk's store covers exactly the bytes its load read.
  const int s = shuffle.sourceBytes, d = shuffle.destBytes;
  return supported && s <= 4 && d <= 4 && (s == d ? s == 4 : true);
}
#endif

}  // namespace

bool MakePixelByteShuffle(const TFormatDescriptor& source, const TFormatDescriptor& dest, TChannelCarry carry,
                          TPixelByteShuffle& shuffle) {
  if (!PixelFits(source) || !PixelFits(dest)) return false;
  shuffle = {};
  shuffle.sourceBytes = source.BitsPerPixel() / 8;
  shuffle.destBytes = dest.BitsPerPixel() / 8;
  // Bytes no channel covers stay 0, as packing a pixel leaves them.
  for (int c = 0; c < kChannelCount; ++c) {
    const uint32_t destRange = dest.Range()[c], sourceRange = source.Range()[c];
    if (destRange == 0) continue;  // the channel is dropped
    const int destBytes = ChannelBytes(destRange), destAt = ChannelOffset(dest, c);
    if (destBytes == 0 || destAt < 0 || destAt + destBytes > shuffle.destBytes) return false;
    if (sourceRange == 0) {
      // A channel the source lacks gets the destination's full range (a gained alpha is opaque).
      for (int i = 0; i < destBytes; ++i) shuffle.add[destAt + i] = 0xFF;
      continue;
    }
    const int sourceBytes = ChannelBytes(sourceRange), sourceAt = ChannelOffset(source, c);
    if (sourceBytes == 0 || sourceAt < 0 || sourceAt + sourceBytes > shuffle.sourceBytes) return false;
    int fromByte[2] = {};
    if (!CarriedBytes(sourceBytes, destBytes, carry, fromByte)) return false;
    for (int i = 0; i < destBytes; ++i) {
      shuffle.from[destAt + i] = static_cast<uint8_t>(sourceAt + fromByte[i]);
      shuffle.keep[destAt + i] = 0xFF;
    }
  }
  return true;
}

void ApplyPixelByteShuffle(const TPixelByteShuffle& shuffle, const uint8_t* source, uint8_t* dest, int64_t count) {
#ifdef TSQ_SHUFFLE_SSSE3
  if (FourAtOnceFits(shuffle)) {
    const int64_t done = ShuffleFourAtOnce(shuffle, source, dest, count);
    source += done * shuffle.sourceBytes, dest += done * shuffle.destBytes, count -= done;
  }
#endif
  const int s = shuffle.sourceBytes, d = shuffle.destBytes;
  if (s == 3 && d == 4) return ShuffleFixed<3, 4>(shuffle, source, dest, count);
  if (s == 4 && d == 3) return ShuffleFixed<4, 3>(shuffle, source, dest, count);
  if (s == 4 && d == 4) return ShuffleFixed<4, 4>(shuffle, source, dest, count);
  if (s == 3 && d == 3) return ShuffleFixed<3, 3>(shuffle, source, dest, count);
  ShuffleAnySize(shuffle, source, dest, count);
}

}  // namespace tsq
