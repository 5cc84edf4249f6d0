#pragma once
// Conversions between pixel formats whose channels are whole bytes (RGB8, BGRA8, RGBA16, the
// 8-bit packed words ...) move bytes and nothing else: every byte of a converted pixel is one
// byte of the source pixel or a constant. Such a conversion runs as a byte shuffle, many times
// faster than unpacking and packing each pixel through its descriptor, with the same bytes out.
#include <cstdint>

#include "gl/format_descriptor.h"

namespace tsq {

// How a channel that both formats have is carried over, as the per-pixel conversion does it:
// the same value (equal ranges), its upper bits (a right shift to a smaller range) or a rescale.
enum class TChannelCarry { Copy, Shift, Scale };

struct TPixelByteShuffle {
  int sourceBytes = 0;
  int destBytes = 0;
  // Destination byte i := (source byte from[i] & keep[i]) | add[i].
  uint8_t from[8] = {};
  uint8_t keep[8] = {};
  uint8_t add[8] = {};
};

// The shuffle that converts source pixels to dest pixels; false when the conversion is no pure
// byte move (a channel not of 8 or 16 bits at a whole byte, grey or depth packing, ...).
bool MakePixelByteShuffle(const TFormatDescriptor& source, const TFormatDescriptor& dest, TChannelCarry carry,
                          TPixelByteShuffle& shuffle);

// Converts count pixels; source and dest may be the same buffer when the pixel sizes agree.
void ApplyPixelByteShuffle(const TPixelByteShuffle& shuffle, const uint8_t* source, uint8_t* dest, int64_t count);

}  // namespace tsq
