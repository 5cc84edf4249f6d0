#pragma once
// The pixel layouts the texture library can hold, and the small records that describe one
// pixel's channels and an image's size.
#include <cstdint>
#include <string_view>

#include "foundation/enum_helper.h"

namespace tsq {

// Project files store a format by its name, so the names and their order never change.
enum TglBitmapFormat : uint8_t {
  tfEmpty,
  tfAlpha4ub1, tfAlpha8ub1, tfAlpha16us1,
  tfLuminance4ub1, tfLuminance8ub1, tfLuminance16us1,
  tfLuminance4Alpha4ub2, tfLuminance6Alpha2ub2, tfLuminance8Alpha8ub2, tfLuminance12Alpha4us2,
  tfLuminance16Alpha16us2,
  tfR3G3B2ub1, tfRGBX4us1, tfXRGB4us1, tfR5G6B5us1, tfRGB5X1us1, tfX1RGB5us1, tfRGB8ub3, tfRGBX8ui1,
  tfXRGB8ui1, tfRGB10X2ui1, tfX2RGB10ui1, tfRGB16us3,
  tfRGBA4us1, tfARGB4us1, tfRGB5A1us1, tfA1RGB5us1, tfRGBA8ub4, tfRGBA8ui1, tfARGB8ui1, tfRGB10A2ui1,
  tfA2RGB10ui1, tfRGBA16us4,
  tfBGRX4us1, tfXBGR4us1, tfB5G6R5us1, tfBGR5X1us1, tfX1BGR5us1, tfBGR8ub3, tfBGRX8ui1, tfXBGR8ui1,
  tfBGR10X2ui1, tfX2BGR10ui1, tfBGR16us3,
  tfBGRA4us1, tfABGR4us1, tfBGR5A1us1, tfA1BGR5us1, tfBGRA8ub4, tfBGRA8ui1, tfABGR8ui1, tfBGR10A2ui1,
  tfA2BGR10ui1, tfBGRA16us4,
  tfDepth16us1, tfDepth24ui1, tfDepth32ui1,
  tfS3tcDtx1RGBA, tfS3tcDtx3RGBA, tfS3tcDtx5RGBA,
};

constexpr int kBitmapFormatCount = tfS3tcDtx5RGBA + 1;

TSQ_ENUM_NAMES(TglBitmapFormat,
    "tfEmpty",
    "tfAlpha4ub1", "tfAlpha8ub1", "tfAlpha16us1",
    "tfLuminance4ub1", "tfLuminance8ub1", "tfLuminance16us1",
    "tfLuminance4Alpha4ub2", "tfLuminance6Alpha2ub2", "tfLuminance8Alpha8ub2", "tfLuminance12Alpha4us2",
    "tfLuminance16Alpha16us2",
    "tfR3G3B2ub1", "tfRGBX4us1", "tfXRGB4us1", "tfR5G6B5us1", "tfRGB5X1us1", "tfX1RGB5us1", "tfRGB8ub3",
    "tfRGBX8ui1", "tfXRGB8ui1", "tfRGB10X2ui1", "tfX2RGB10ui1", "tfRGB16us3",
    "tfRGBA4us1", "tfARGB4us1", "tfRGB5A1us1", "tfA1RGB5us1", "tfRGBA8ub4", "tfRGBA8ui1", "tfARGB8ui1",
    "tfRGB10A2ui1", "tfA2RGB10ui1", "tfRGBA16us4",
    "tfBGRX4us1", "tfXBGR4us1", "tfB5G6R5us1", "tfBGR5X1us1", "tfX1BGR5us1", "tfBGR8ub3", "tfBGRX8ui1",
    "tfXBGR8ui1", "tfBGR10X2ui1", "tfX2BGR10ui1", "tfBGR16us3",
    "tfBGRA4us1", "tfABGR4us1", "tfBGR5A1us1", "tfA1BGR5us1", "tfBGRA8ub4", "tfBGRA8ui1", "tfABGR8ui1",
    "tfBGR10A2ui1", "tfA2BGR10ui1", "tfBGRA16us4",
    "tfDepth16us1", "tfDepth24ui1", "tfDepth32ui1",
    "tfS3tcDtx1RGBA", "tfS3tcDtx3RGBA", "tfS3tcDtx5RGBA");

// The format's own name ("tfRGB8ub3"); "" for a value outside the enumeration.
const char* BitmapFormatName(TglBitmapFormat format);
// Finds a format by its exact name; false when there is none.
bool TryBitmapFormatFromName(std::string_view name, TglBitmapFormat& format);

// Four per-channel values, always in the order red, green, blue, alpha.
template <typename T>
struct TglBitmapChannels {
  T r = 0, g = 0, b = 0, a = 0;

  T& operator[](int channel) { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
  const T& operator[](int channel) const {
    return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a;
  }
  bool operator==(const TglBitmapChannels&) const = default;
};

constexpr int kChannelCount = 4;

using TglBitmapChannelBytes = TglBitmapChannels<uint8_t>;    // precisions or shifts
using TglBitmapChannelValues = TglBitmapChannels<uint32_t>;  // ranges or channel data
using TglBitmapChannelMasks = TglBitmapChannels<uint64_t>;   // bit masks

// One unpacked pixel: each channel's value in 0..its range.
struct TglBitmapPixel {
  TglBitmapChannelValues data;
  TglBitmapChannelValues range;
  TglBitmapFormat format = tfEmpty;
};

// An image size whose width and height are each present or not; a single row has a width only.
struct TglBitmapDimension {
  static constexpr uint8_t kHasWidth = 1;
  static constexpr uint8_t kHasHeight = 2;

  uint8_t flags = 0;
  uint16_t width = 0;
  uint16_t height = 0;

  bool HasWidth() const { return (flags & kHasWidth) != 0; }
  bool HasHeight() const { return (flags & kHasHeight) != 0; }
  // The width or height, -1 when it is not set.
  int32_t Width() const { return HasWidth() ? width : -1; }
  int32_t Height() const { return HasHeight() ? height : -1; }
  void SetWidth(uint16_t value) { width = value; flags |= kHasWidth; }
  void SetHeight(uint16_t value) { height = value; flags |= kHasHeight; }
  bool operator==(const TglBitmapDimension&) const = default;
};

}  // namespace tsq
