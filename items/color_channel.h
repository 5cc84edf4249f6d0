#pragma once
// The colour channels a filter can act on, and sets of them held in 32 bits (red 1, green 2,
// blue 4, alpha 8), which is also how the filter's shader files see them ("EnableFlags").
#include <cstdint>

#include "foundation/enum_helper.h"
#include "foundation/enum_set.h"
#include "gl/bitmap_format.h"

namespace tsq {

enum TColorChannel { ccRed, ccGreen, ccBlue, ccAlpha };
TSQ_ENUM_NAMES(TColorChannel, "ccRed", "ccGreen", "ccBlue", "ccAlpha");

using TColorChannels = TEnumSet<TColorChannel>;

constexpr TColorChannel kColorChannels[] = {ccRed, ccGreen, ccBlue, ccAlpha};

// The set of the bits 0 to 3 of bits; higher bits name no channel.
TColorChannels ColorChannelsFromBits(uint32_t bits);
// The channels that pixels of format have; a grey format has red, green and blue.
TColorChannels ChannelsOfFormat(TglBitmapFormat format);

}  // namespace tsq
