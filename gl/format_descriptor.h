#pragma once
// The shared, never-changing description of every pixel format: channel layout, GL upload
// values, alpha partners; and the pixel families that pack (Map) and unpack (Unmap) one pixel.
#include "gl/gl_function_pointer.h"  // the GL types and constants

#include <cstdint>
#include <memory>

#include "gl/bitmap_format.h"

namespace tsq {

class TglBitmapFormatDescriptor {
public:
  virtual ~TglBitmapFormatDescriptor() = default;
  TglBitmapFormatDescriptor(const TglBitmapFormatDescriptor&) = delete;
  TglBitmapFormatDescriptor& operator=(const TglBitmapFormatDescriptor&) = delete;

  float BytesPerPixel() const { return bytesPerPixel_; }
  int32_t ChannelCount() const { return channelCount_; }
  const TglBitmapChannelMasks& Mask() const { return mask_; }
  const TglBitmapChannelValues& Range() const { return range_; }
  TglBitmapFormat Format() const { return format_; }
  TglBitmapFormat WithAlpha() const { return withAlpha_; }
  TglBitmapFormat WithoutAlpha() const { return withoutAlpha_; }
  int32_t BitsPerPixel() const { return bitsPerPixel_; }
  bool IsCompressed() const { return isCompressed_; }
  const TglBitmapChannelBytes& Precision() const { return precision_; }
  const TglBitmapChannelBytes& Shift() const { return shift_; }
  GLenum glFormat() const { return glFormat_; }
  GLenum glInternalFormat() const { return glInternalFormat_; }
  GLenum glDataFormat() const { return glDataFormat_; }

  bool HasRed() const { return precision_.r > 0; }
  bool HasGreen() const { return precision_.g > 0; }
  bool HasBlue() const { return precision_.b > 0; }
  bool HasAlpha() const { return precision_.a > 0; }
  bool HasColor() const { return HasRed() || HasGreen() || HasBlue(); }
  bool IsGrayscale() const { return mask_.r == mask_.g && mask_.r == mask_.b && mask_.r != 0; }

  // Bytes of width x height pixels, rounded up to whole bytes; 0 when either is below 1.
  virtual int64_t GetSize(int32_t width, int32_t height) const;
  // 0 without width and height; an unset or zero dimension counts as 1.
  virtual int64_t GetSize(const TglBitmapDimension& size) const;
  // The bytes an image really occupies in memory, in files and in GL: GetSize, except that the
  // block-compressed formats store whole 4 x 4 blocks, which for sizes that are not multiples of 4
  // is more than GetSize.
  int64_t GetImageSize(int32_t width, int32_t height) const;
  int64_t GetImageSize(const TglBitmapDimension& size) const;

  // The shared descriptor of a format (the empty format's for a value outside the table).
  static const TglBitmapFormatDescriptor& GetByFormat(TglBitmapFormat format);
  // The lowest format whose GL internal format is the given one; the empty format's when none.
  static const TglBitmapFormatDescriptor& GetByGlInternalFormat(GLenum internalFormat);

protected:
  TglBitmapFormatDescriptor() = default;

  // Puts in the format's table values; the base clears everything. Run once, before CalcValues.
  virtual void SetValues();
  // Derives bytes per pixel, channel count, ranges and masks from the table values.
  void CalcValues();

  float bytesPerPixel_ = 0;
  int32_t channelCount_ = 0;
  TglBitmapChannelMasks mask_;
  TglBitmapChannelValues range_;
  TglBitmapFormat format_ = tfEmpty;
  TglBitmapFormat withAlpha_ = tfEmpty;
  TglBitmapFormat withoutAlpha_ = tfEmpty;
  int32_t bitsPerPixel_ = 0;
  bool isCompressed_ = false;
  TglBitmapChannelBytes precision_;
  TglBitmapChannelBytes shift_;
  GLenum glFormat_ = 0;
  GLenum glInternalFormat_ = 0;
  GLenum glDataFormat_ = 0;
};

// Per-run state of a Map/Unmap loop; see CreateMappingData.
using TglMappingData = void*;

class TFormatDescriptor : public TglBitmapFormatDescriptor {
public:
  // Packs one pixel at data and advances data past it.
  virtual void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const = 0;
  // Unpacks one pixel at data into pixel.data and advances data past it.
  virtual void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const = 0;
  // A caller creates one per descriptor before a loop over pixels and frees it afterwards.
  virtual TglMappingData CreateMappingData() const { return nullptr; }
  virtual void FreeMappingData(TglMappingData& mapData) const { mapData = nullptr; }
  virtual bool IsEmpty() const { return format_ == tfEmpty; }
  // True when all four masks equal this format's; four zero masks raise EglBitmap.
  virtual bool MaskMatch(const TglBitmapChannelMasks& mask) const;
  // Zeroes the pixel, then data := range := this format's ranges.
  virtual void PreparePixel(TglBitmapPixel& pixel) const;
  // True for the families whose Map and Unmap only move each channel's bits between the pixel
  // value (least significant byte first) and the channel, at the table's shifts: no grey, depth
  // or compressed packing. Conversions between such formats may then move bytes directly.
  virtual bool MovesWholeBytes() const { return false; }

  static const TFormatDescriptor& Get(TglBitmapFormat format);
  // A format by its channel masks (bitCount 0: any size); of several the highest ordinal wins,
  // formats GL can upload first. The empty format's descriptor when none matches.
  static const TFormatDescriptor& GetFromMask(const TglBitmapChannelMasks& mask, int32_t bitCount = 0);
  // The same by precisions and shifts.
  static const TFormatDescriptor& GetFromPrecShift(const TglBitmapChannelBytes& precision,
                                                   const TglBitmapChannelBytes& shift, int32_t bitCount = 0);

  // Builds a descriptor of class T, set up and complete (the "virtual constructor").
  template <typename T>
  static std::unique_ptr<T> Create() {
    auto descriptor = std::make_unique<T>();
    TFormatDescriptor* setUp = descriptor.get();
    setUp->SetValues();
    setUp->CalcValues();
    return descriptor;
  }
};

// Rescales pixel.data from the source's channel ranges to the destination's.
void ConvertPixelRange(TglBitmapPixel& pixel, const TglBitmapFormatDescriptor& source,
                       const TglBitmapFormatDescriptor& destination);

}  // namespace tsq
