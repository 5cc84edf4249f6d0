/*
 * Decides which of BMP, TGA and DDS can hold a pixel format. The BMP and TGA tests look for the
 * format in a list of accepted ones, so a new format is refused until it is added there, while the
 * DDS test accepts whatever it does not exclude. SupportedFileTypes gathers the three answers into
 * one set.
 */
#include "gl/bitmap_file_type.h"

#include <algorithm>
#include <initializer_list>

namespace tsq {

namespace {

bool IsOneOf(TglBitmapFormat format, std::initializer_list<TglBitmapFormat> formats) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

}  // namespace

bool BmpSupportsFormat(TglBitmapFormat format) {
  return IsOneOf(format, {
      tfAlpha4ub1, tfAlpha8ub1, tfLuminance4ub1, tfLuminance8ub1, tfR3G3B2ub1,
      tfLuminance4Alpha4ub2, tfLuminance6Alpha2ub2, tfLuminance8Alpha8ub2, tfRGBX4us1, tfXRGB4us1,
      tfR5G6B5us1, tfRGB5X1us1, tfX1RGB5us1, tfRGBA4us1, tfARGB4us1, tfRGB5A1us1, tfA1RGB5us1,
      tfBGRX4us1, tfXBGR4us1, tfB5G6R5us1, tfBGR5X1us1, tfX1BGR5us1, tfBGRA4us1, tfABGR4us1,
      tfBGR5A1us1, tfA1BGR5us1,
      tfRGB8ub3, tfBGR8ub3,
      tfRGBX8ui1, tfXRGB8ui1, tfRGB10X2ui1, tfX2RGB10ui1, tfRGBA8ub4, tfRGBA8ui1, tfARGB8ui1,
      tfRGB10A2ui1, tfA2RGB10ui1, tfBGRX8ui1, tfXBGR8ui1, tfBGR10X2ui1, tfX2BGR10ui1, tfBGRA8ub4,
      tfBGRA8ui1, tfABGR8ui1, tfBGR10A2ui1, tfA2BGR10ui1,
  });
}

bool TgaSupportsFormat(TglBitmapFormat format) {
  return IsOneOf(format, {
      tfAlpha4ub1, tfAlpha8ub1, tfAlpha16us1, tfLuminance4ub1, tfLuminance8ub1, tfLuminance16us1,
      tfLuminance4Alpha4ub2, tfLuminance6Alpha2ub2, tfLuminance8Alpha8ub2, tfX1RGB5us1, tfX2RGB10ui1,
      tfARGB4us1, tfA1RGB5us1, tfARGB8ui1, tfA2RGB10ui1, tfBGR8ub3, tfBGRA8ub4, tfDepth16us1,
      tfDepth24ui1, tfDepth32ui1,
      // stored through their blue-first twins
      tfRGB8ub3, tfRGBA8ub4,
  });
}

bool DdsSupportsFormat(TglBitmapFormat format) {
  // DDS channel masks are 32 bits wide: the 16-bit-per-channel colour formats cannot be described.
  return format < kBitmapFormatCount && !IsOneOf(format, {tfEmpty, tfRGB16us3, tfBGR16us3, tfRGBA16us4, tfBGRA16us4});
}

// PNG and JPEG are not considered, so an empty set, as for tfRGB16us3, says nothing about them.
TglBitmapFileTypes SupportedFileTypes(TglBitmapFormat format) {
  TglBitmapFileTypes types;
  if (BmpSupportsFormat(format)) types.Include(ftBMP);
  if (TgaSupportsFormat(format)) types.Include(ftTGA);
  if (DdsSupportsFormat(format)) types.Include(ftDDS);
  return types;
}

}  // namespace tsq
