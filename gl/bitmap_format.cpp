#include "gl/bitmap_format.h"

#include <array>

namespace tsq {

namespace {

constexpr std::array<const char*, kBitmapFormatCount> kFormatNames = {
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
    "tfS3tcDtx1RGBA", "tfS3tcDtx3RGBA", "tfS3tcDtx5RGBA",
};

}  // namespace

const char* BitmapFormatName(TglBitmapFormat format) {
  return format < kBitmapFormatCount ? kFormatNames[format] : "";
}

bool TryBitmapFormatFromName(std::string_view name, TglBitmapFormat& format) {
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    if (name == kFormatNames[i]) {
      format = static_cast<TglBitmapFormat>(i);
      return true;
    }
  }
  return false;
}

}  // namespace tsq
