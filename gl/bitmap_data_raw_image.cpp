// The exchange between bitmap data and the codecs' in-memory image.
#include <cstring>

#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/image_raw.h"
#include "gl/pixel_math.h"

namespace tsq {

namespace {

// Turns each channel's bit count and position into a mask: 5 bits at shift 10 give range 31 and
// mask 0x7C00. A channel of precision 0 gives no bits.
TglBitmapChannelMasks DescriptionMasks(const TglRawImageDescription& description) {
  TglBitmapChannelMasks mask;
  for (int i = 0; i < kChannelCount; ++i) {
    mask[i] = ChannelMask(ChannelRange(description.precision[i]), description.shift[i]);
  }
  return mask;
}

// A format with exactly the image's layout, preferably of the same pixel size.
TglBitmapFormat FormatOfDescription(const TglRawImageDescription& description) {
  const TglBitmapChannelMasks mask = DescriptionMasks(description);
  // Without any channel there is nothing to match, so the lookup is skipped.
  if (mask == TglBitmapChannelMasks{}) return tfEmpty;
  TglBitmapFormat format = TFormatDescriptor::GetFromMask(mask, description.bitsPerPixel).Format();
  // Any pixel size will do on the second try; the callers then find the sizes unequal and repack.
  if (format == tfEmpty) format = TFormatDescriptor::GetFromMask(mask, 0).Format();
  return format;
}

// Repacks one row of the image's pixels (any whole-byte size up to 64 bits) into the format.
void RepackRow(const TglRawImageDescription& description, const uint8_t* source, const TFormatDescriptor& d,
               uint8_t*& dest) {
  const int pixelBytes = description.bitsPerPixel / 8;
  TglBitmapPixel pixel;
  d.PreparePixel(pixel);
  TglMappingData mapData = d.CreateMappingData();
  for (int32_t x = 0; x < description.width; ++x, source += pixelBytes) {
    const uint64_t value = ReadPixelValue(source, pixelBytes);
    for (int i = 0; i < kChannelCount; ++i) {
      // The format's masks equal the image's, so a value needs no scaling: 0x7C00 at shift 10 with
      // 5 bits is 31.
      pixel.data[i] = static_cast<uint32_t>(ShiftRight64(value, description.shift[i]) &
                                            ChannelRange(description.precision[i]));
    }
    // Map moves dest, which is a reference, so the next row continues where this one ended.
    d.Map(pixel, dest, mapData);
  }
  d.FreeMappingData(mapData);
}

}  // namespace

// Copies the pixels and leaves image as it is. A null image, a pixel size that isn't 1 to 8 whole
// bytes, or a layout without a matching format gives false and keeps the bitmap's present data.
bool TglBitmapData::AssignFromRawImage(const TglRawImage* image) {
  if (!image) return false;
  const TglRawImageDescription& description = image->Description();
  if (description.bitsPerPixel % 8 != 0 || description.bitsPerPixel < 8 || description.bitsPerPixel > 64) {
    return false;
  }
  const TglBitmapFormat format = FormatOfDescription(description);
  if (format == tfEmpty) return false;
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const int64_t rowSize = d.GetSize(description.width, 1);
  TglBitmapBuffer buffer = AllocateBitmapBuffer(d.GetSize(description.width, description.height));
  const bool sameLayout = d.BitsPerPixel() == description.depth && d.BitsPerPixel() == description.bitsPerPixel;
  // A straight copy needs lines without padding: three 24-bit pixels take 9 bytes, so a 12-byte
  // line goes through RepackRow instead.
  if (sameLayout && description.bytesPerLine == rowSize) {
    std::memcpy(buffer.get(), image->Pixels(), rowSize * description.height);
  } else {
    uint8_t* dest = buffer.get();
    for (int32_t y = 0; y < description.height; ++y) RepackRow(description, image->Row(y), d, dest);
  }
  SetData(std::move(buffer), format, description.width, description.height);
  return true;
}

// Takes over the image's buffer when it already has the packed layout; otherwise falls back to the
// copying overload, which the pointer argument selects.
bool TglBitmapData::AssignFromRawImage(TglRawImage&& image) {
  const TglRawImageDescription& description = image.Description();
  if (description.bitsPerPixel % 8 != 0 || description.bitsPerPixel < 8 || description.bitsPerPixel > 64) {
    return false;
  }
  const TglBitmapFormat format = FormatOfDescription(description);
  if (format == tfEmpty) return false;
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const bool sameLayout = d.BitsPerPixel() == description.depth && d.BitsPerPixel() == description.bitsPerPixel;
  if (!sameLayout || description.bytesPerLine != d.GetSize(description.width, 1) || !image.Pixels()) {
    return AssignFromRawImage(&image);
  }
  // description refers into image, so the sizes are read before TakePixels takes the buffer out of
  // it.
  const int32_t width = description.width, height = description.height;
  SetData(image.TakePixels(), format, width, height);
  return true;
}

bool TglBitmapData::DescribeAsRawImage(TglRawImageDescription* description) const {
  // Comes before the other tests, so missing pixels throw even when description is null.
  if (!Data()) throw EglBitmap("no pixel data assigned. load data before save");
  const TFormatDescriptor& d = GetFormatDescriptor();
  if (!description || Format() == tfEmpty || d.IsCompressed()) return false;
  *description = TglRawImageDescription();
  description->colorModel = d.IsGrayscale() ? TglRawColorModel::Gray : TglRawColorModel::RGBA;
  description->width = std::max(GetWidth(), 1);
  description->height = std::max(GetHeight(), 1);
  description->depth = description->bitsPerPixel = d.BitsPerPixel();
  for (int i = 0; i < kChannelCount; ++i) {
    // Ranges are runs of set bits, so their count is the precision: 31 gives 5.
    description->precision[i] = static_cast<uint8_t>(CountSetBits(d.Range()[i]));
    description->shift[i] = d.Shift()[i];
  }
  description->bytesPerLine = d.GetSize(description->width, 1);
  return true;
}

bool TglBitmapData::AssignToRawImage(TglRawImage* image) const {
  TglRawImageDescription description;
  if (!DescribeAsRawImage(&description) || !image) return false;
  const int64_t bytes = GetFormatDescriptor().GetSize(description.width, description.height);
  image->SetDescription(description);
  // Run after SetDescription, which must have made room for the layout; too little throws before
  // anything is copied.
  if (image->PixelBytes() < bytes) throw EglBitmap("error while creating LazIntfImage");
  // bytesPerLine is the packed row size, so one copy covers all rows.
  std::memcpy(image->Pixels(), Data(), bytes);
  return true;
}

}  // namespace tsq
