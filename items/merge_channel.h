#pragma once
// The channel choice of the merge generator: what each result channel takes (names as stored),
// and the GLSL expression its shader file gets for each choice.
#include <array>

#include "foundation/enum_helper.h"

namespace tsq {

enum TSrcChannel {
  scNone,
  scSource0Red,
  scSource0Green,
  scSource0Blue,
  scSource0Alpha,
  scSource1Red,
  scSource1Green,
  scSource1Blue,
  scSource1Alpha,
  scFill
};
TSQ_ENUM_NAMES(TSrcChannel, "scNone", "scSource0Red", "scSource0Green", "scSource0Blue", "scSource0Alpha",
               "scSource1Red", "scSource1Green", "scSource1Blue", "scSource1Alpha", "scFill");

enum TDstChannel { dcRed, dcGreen, dcBlue, dcAlpha };
TSQ_ENUM_NAMES(TDstChannel, "dcRed", "dcGreen", "dcBlue", "dcAlpha");

constexpr TDstChannel kDstChannels[] = {dcRed, dcGreen, dcBlue, dcAlpha};

// Indexed by TSrcChannel.
constexpr const char* kSrcChannelExpressions[] = {"0.0",      "color0.r", "color0.g", "color0.b", "color0.a",
                                                  "color1.r", "color1.g", "color1.b", "color1.a", "1.0"};
// The shader-file property of each result channel, indexed by TDstChannel.
constexpr const char* kDstChannelProperties[] = {"ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha"};

constexpr bool ReadsSource0(TSrcChannel c) { return c >= scSource0Red && c <= scSource0Alpha; }
constexpr bool ReadsSource1(TSrcChannel c) { return c >= scSource1Red && c <= scSource1Alpha; }

}  // namespace tsq
