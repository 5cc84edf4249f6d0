/*
 * Binds each pixel format, at compile time, to a descriptor class that combines two sources: the
 * family base brings the pixel handling, the format's table row brings the numbers and GL enums.
 * TfdFormat joins them in SetValues, which lets the family fill its members first and then copies
 * the row over them. The aliases pick the pairs, so formats with the same channels can still
 * differ in packing: TfdRGBA8ub4 builds on TfdRGBAub4, TfdRGBA8ui1 on TfdUniversalUI1. Code that
 * knows a format only at run time goes through FormatRow or CreateFormatDescriptor instead.
 */
#pragma once
// The per-format descriptor classes: each takes its family's packing and adds its row of the
// format table. Tfd + the format's name without "tf" names each class.
#include <memory>

#include "gl/pixel_families.h"

namespace tsq {

// One row of the format table.
struct TglFormatRow {
  // The struct has no constructor, so a positional initialiser fills the fields in this order.
  // Swapping two neighbours of the same type, such as precision and shift, would still compile and
  // silently exchange their values.
  int32_t bitsPerPixel;
  TglBitmapChannelBytes precision;
  TglBitmapChannelBytes shift;
  GLenum glFormat;
  GLenum glInternalFormat;
  GLenum glDataFormat;
  // This and withoutAlpha hold format values, not flags, so either can be passed straight to
  // FormatRow to reach the other row.
  TglBitmapFormat withAlpha;
  TglBitmapFormat withoutAlpha;
};

// The table row of a format; an all-zero row for tfEmpty.
const TglFormatRow& FormatRow(TglBitmapFormat format);

// Family must declare a virtual SetValues and all the members assigned below, or the instantiation
// does not compile. Each kFormat gives a distinct type, even where two formats share a family.
template <TglBitmapFormat kFormat, typename Family>
class TfdFormat : public Family {
protected:
  // Being virtual, this override is not reached by a call made from a constructor of Family; it
  // takes effect only once the TfdFormat part of the object exists.
  void SetValues() override {
    // The family runs first so that the row has the last word on the members that both set.
    // Members the row does not cover keep what the family gave them.
    Family::SetValues();
    const TglFormatRow& row = FormatRow(kFormat);
    // The this-> is required: Family is a template parameter, so the compiler does not look up
    // plain names such as format_ in it.
    this->format_ = kFormat;
    this->bitsPerPixel_ = row.bitsPerPixel;
    this->precision_ = row.precision;
    this->shift_ = row.shift;
    this->glFormat_ = row.glFormat;
    this->glInternalFormat_ = row.glInternalFormat;
    this->glDataFormat_ = row.glDataFormat;
    this->withAlpha_ = row.withAlpha;
    this->withoutAlpha_ = row.withoutAlpha;
    // Depends on the order of the enum: tfS3tcDtx1RGBA and whatever has a higher value count as
    // compressed. An uncompressed format must therefore get a value below it.
    this->isCompressed_ = kFormat >= tfS3tcDtx1RGBA;
  }
};

using TfdAlpha4ub1 = TfdFormat<tfAlpha4ub1, TfdAlphaUB1>;
using TfdAlpha8ub1 = TfdFormat<tfAlpha8ub1, TfdAlphaUB1>;
using TfdAlpha16us1 = TfdFormat<tfAlpha16us1, TfdAlphaUS1>;
using TfdLuminance4ub1 = TfdFormat<tfLuminance4ub1, TfdLuminanceUB1>;
using TfdLuminance8ub1 = TfdFormat<tfLuminance8ub1, TfdLuminanceUB1>;
using TfdLuminance16us1 = TfdFormat<tfLuminance16us1, TfdLuminanceUS1>;
using TfdLuminance4Alpha4ub2 = TfdFormat<tfLuminance4Alpha4ub2, TfdLuminanceAlphaUB2>;
using TfdLuminance6Alpha2ub2 = TfdFormat<tfLuminance6Alpha2ub2, TfdLuminanceAlphaUB2>;
using TfdLuminance8Alpha8ub2 = TfdFormat<tfLuminance8Alpha8ub2, TfdLuminanceAlphaUB2>;
using TfdLuminance12Alpha4us2 = TfdFormat<tfLuminance12Alpha4us2, TfdLuminanceAlphaUS2>;
using TfdLuminance16Alpha16us2 = TfdFormat<tfLuminance16Alpha16us2, TfdLuminanceAlphaUS2>;
using TfdR3G3B2ub1 = TfdFormat<tfR3G3B2ub1, TfdUniversalUB1>;
using TfdRGBX4us1 = TfdFormat<tfRGBX4us1, TfdUniversalUS1>;
using TfdXRGB4us1 = TfdFormat<tfXRGB4us1, TfdUniversalUS1>;
using TfdR5G6B5us1 = TfdFormat<tfR5G6B5us1, TfdUniversalUS1>;
using TfdRGB5X1us1 = TfdFormat<tfRGB5X1us1, TfdUniversalUS1>;
using TfdX1RGB5us1 = TfdFormat<tfX1RGB5us1, TfdUniversalUS1>;
using TfdRGB8ub3 = TfdFormat<tfRGB8ub3, TfdRGBub3>;
using TfdRGBX8ui1 = TfdFormat<tfRGBX8ui1, TfdUniversalUI1>;
using TfdXRGB8ui1 = TfdFormat<tfXRGB8ui1, TfdUniversalUI1>;
using TfdRGB10X2ui1 = TfdFormat<tfRGB10X2ui1, TfdUniversalUI1>;
using TfdX2RGB10ui1 = TfdFormat<tfX2RGB10ui1, TfdUniversalUI1>;
using TfdRGB16us3 = TfdFormat<tfRGB16us3, TfdRGBus3>;
using TfdRGBA4us1 = TfdFormat<tfRGBA4us1, TfdUniversalUS1>;
using TfdARGB4us1 = TfdFormat<tfARGB4us1, TfdUniversalUS1>;
using TfdRGB5A1us1 = TfdFormat<tfRGB5A1us1, TfdUniversalUS1>;
using TfdA1RGB5us1 = TfdFormat<tfA1RGB5us1, TfdUniversalUS1>;
using TfdRGBA8ub4 = TfdFormat<tfRGBA8ub4, TfdRGBAub4>;
using TfdRGBA8ui1 = TfdFormat<tfRGBA8ui1, TfdUniversalUI1>;
using TfdARGB8ui1 = TfdFormat<tfARGB8ui1, TfdUniversalUI1>;
using TfdRGB10A2ui1 = TfdFormat<tfRGB10A2ui1, TfdUniversalUI1>;
using TfdA2RGB10ui1 = TfdFormat<tfA2RGB10ui1, TfdUniversalUI1>;
using TfdRGBA16us4 = TfdFormat<tfRGBA16us4, TfdRGBAus4>;
using TfdBGRX4us1 = TfdFormat<tfBGRX4us1, TfdUniversalUS1>;
using TfdXBGR4us1 = TfdFormat<tfXBGR4us1, TfdUniversalUS1>;
using TfdB5G6R5us1 = TfdFormat<tfB5G6R5us1, TfdUniversalUS1>;
using TfdBGR5X1us1 = TfdFormat<tfBGR5X1us1, TfdUniversalUS1>;
using TfdX1BGR5us1 = TfdFormat<tfX1BGR5us1, TfdUniversalUS1>;
using TfdBGR8ub3 = TfdFormat<tfBGR8ub3, TfdBGRub3>;
using TfdBGRX8ui1 = TfdFormat<tfBGRX8ui1, TfdUniversalUI1>;
using TfdXBGR8ui1 = TfdFormat<tfXBGR8ui1, TfdUniversalUI1>;
using TfdBGR10X2ui1 = TfdFormat<tfBGR10X2ui1, TfdUniversalUI1>;
using TfdX2BGR10ui1 = TfdFormat<tfX2BGR10ui1, TfdUniversalUI1>;
using TfdBGR16us3 = TfdFormat<tfBGR16us3, TfdBGRus3>;
using TfdBGRA4us1 = TfdFormat<tfBGRA4us1, TfdUniversalUS1>;
using TfdABGR4us1 = TfdFormat<tfABGR4us1, TfdUniversalUS1>;
using TfdBGR5A1us1 = TfdFormat<tfBGR5A1us1, TfdUniversalUS1>;
using TfdA1BGR5us1 = TfdFormat<tfA1BGR5us1, TfdUniversalUS1>;
using TfdBGRA8ub4 = TfdFormat<tfBGRA8ub4, TfdBGRAub4>;
using TfdBGRA8ui1 = TfdFormat<tfBGRA8ui1, TfdUniversalUI1>;
using TfdABGR8ui1 = TfdFormat<tfABGR8ui1, TfdUniversalUI1>;
using TfdBGR10A2ui1 = TfdFormat<tfBGR10A2ui1, TfdUniversalUI1>;
using TfdA2BGR10ui1 = TfdFormat<tfA2BGR10ui1, TfdUniversalUI1>;
using TfdBGRA16us4 = TfdFormat<tfBGRA16us4, TfdBGRAus4>;
using TfdDepth16us1 = TfdFormat<tfDepth16us1, TfdDepthUS1>;
using TfdDepth24ui1 = TfdFormat<tfDepth24ui1, TfdDepthUI1>;
using TfdDepth32ui1 = TfdFormat<tfDepth32ui1, TfdDepthUI1>;
using TfdS3tcDtx1RGBA = TfdFormat<tfS3tcDtx1RGBA, TfdCompressedBase>;
using TfdS3tcDtx3RGBA = TfdFormat<tfS3tcDtx3RGBA, TfdCompressedBase>;
using TfdS3tcDtx5RGBA = TfdFormat<tfS3tcDtx5RGBA, TfdCompressedBase>;

// Builds the shared descriptor of a format (the empty one for a value outside the table).
std::unique_ptr<TFormatDescriptor> CreateFormatDescriptor(TglBitmapFormat format);

}  // namespace tsq
