/*
 * Holds an image's pixels together with the format and size that describe them, and keeps the
 * three in step. New pixels enter through SetData, which the flips also use after filling a fresh
 * buffer, so the old image stays whole until the new one is ready. Alpha changes are passed on to
 * the conversion methods.
 */
#include "gl/bitmap_data.h"

#include <cstring>
#include <limits>
#include <new>

#include "foundation/picture_limits.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/texture_defaults.h"

namespace tsq {

// A size of 0 gives a non-null empty buffer, which SetData treats as data being present. Running
// out of memory is turned into EglBitmap, so callers have one exception type to handle.
TglBitmapBuffer AllocateBitmapBuffer(int64_t size) {
  if (size < 0) throw EglBitmap("invalid image size");
  try {
    return std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    throw EglBitmap("not enough memory for the image");
  }
}

TglBitmapData::TglBitmapData() : format_(GetDefaultTextureFormat()) {}

TglBitmapData::~TglBitmapData() = default;

void TglBitmapData::SetData(TglBitmapBuffer data, TglBitmapFormat format, int32_t width, int32_t height) {
  // The dimension holds each side in 16 bits.
  constexpr int32_t kLargestSide = std::numeric_limits<uint16_t>::max();
  // Checked before anything is stored, so a refusal leaves the current image unchanged; the buffer
  // passed in is freed.
  if (width < -1 || width > kLargestSide || height < -1 || height > kLargestSide) {
    throw EglBitmap("invalid image size");
  }
  data_ = std::move(data);
  if (!data_) {
    format_ = tfEmpty;
    return;
  }
  dimension_ = {};
  if (width != -1) dimension_.SetWidth(static_cast<uint16_t>(width));
  if (height != -1) dimension_.SetHeight(static_cast<uint16_t>(height));
  format_ = format;
}

void TglBitmapData::SetFormat(TglBitmapFormat format) {
  if (format == format_) return;
  // Equal pixel sizes keep the buffer's length right for the new label. No channel is moved, so a
  // 24-bit format can only become another 24-bit one.
  if (TFormatDescriptor::Get(format).BitsPerPixel() != GetFormatDescriptor().BitsPerPixel()) {
    throw EglBitmapUnsupportedFormat(format_);
  }
  // Without pixels there is nothing to label, and the format becomes tfEmpty whatever was asked
  // for.
  if (data_) format_ = format;
  else format_ = tfEmpty;
}

void TglBitmapData::SetConversionTarget(TglBitmapFormat format) {
  conversionTarget_ = format;
  conversionTargetBits_ = format == tfEmpty ? 0 : TFormatDescriptor::Get(format).BitsPerPixel();
}

bool TglBitmapData::AcceptsPicture(int64_t width, int64_t height, int64_t bitsPerPixel) const noexcept {
  // The converted size counts too: an 8-bit picture bound for a 32-bit format needs four times its
  // own bytes.
  return tsq::PictureFits(width, height, bitsPerPixel) && tsq::PictureFits(width, height, conversionTargetBits_);
}

std::string TglBitmapData::PictureRefusal(int64_t width, int64_t height, int64_t bitsPerPixel) const {
  if (!tsq::PictureFits(width, height, bitsPerPixel)) return PictureTooLargeMessage(width, height, bitsPerPixel);
  // Reached when the picture itself fits, so the message describes the conversion instead.
  return PictureTooLargeMessage(width, height, conversionTargetBits_, kMaxPictureSide, 0, BitmapFormatName(conversionTarget_));
}

bool TglBitmapData::AddAlphaFromFunc(const TglBitmapPixelFunc& func, void* args) {
  const TFormatDescriptor& d = GetFormatDescriptor();
  if (d.IsCompressed()) throw EglBitmapUnsupportedFormat(format_);
  // The depth formats have no partner with alpha: nothing to add it to.
  if (d.WithAlpha() == tfEmpty) throw EglBitmapUnsupportedFormat(format_);
  // The image is its own source here, and func fills each destination pixel, alpha included.
  return ConvertPixels(*this, func, false, d.WithAlpha(), args);
}

bool TglBitmapData::RemoveAlpha() {
  // Comes before the format checks, so an image without pixels gives false instead of raising.
  if (!data_) return false;
  const TFormatDescriptor& d = GetFormatDescriptor();
  if (d.IsCompressed() || !d.HasAlpha()) throw EglBitmapUnsupportedFormat(format_);
  return ConvertTo(d.WithoutAlpha());
}

bool TglBitmapData::FlipVert() {
  const TFormatDescriptor& d = GetFormatDescriptor();
  // Rows of 4 x 4 blocks cannot be reversed byte row by byte row.
  if (!data_ || d.IsCompressed()) return false;
  if (DataSize() == 0) return true;  // neither width nor height: no pixel to move
  // A width of 0 or none counts as one pixel, as it does for the buffer's size.
  const int32_t width = std::max(GetWidth(), 1), height = std::max(GetHeight(), 1);
  const int64_t rowSize = d.GetSize(width, 1);
  TglBitmapBuffer flipped = AllocateBitmapBuffer(rowSize * height);
  for (int32_t y = 0; y < height; ++y) {
    // Row y lands at height - 1 - y: of three rows, row 0 goes to 2, row 1 stays and row 2 goes to
    // 0.
    std::memcpy(flipped.get() + (height - 1 - y) * rowSize, data_.get() + y * rowSize, rowSize);
  }
  // Passes the original sides, not the ones raised to 1, so an unset side stays unset.
  SetData(std::move(flipped), format_, GetWidth(), GetHeight());
  return true;
}

bool TglBitmapData::FlipHorz() {
  const TFormatDescriptor& d = GetFormatDescriptor();
  if (!data_ || d.IsCompressed()) return false;
  if (DataSize() == 0) return true;
  const int32_t width = std::max(GetWidth(), 1), height = std::max(GetHeight(), 1);
  const int64_t rowSize = d.GetSize(width, 1);
  // Bits are rounded up to whole bytes, since pixels are moved bytewise: 24 bits give 3.
  const int64_t pixelSize = (d.BitsPerPixel() + 7) / 8;
  TglBitmapBuffer flipped = AllocateBitmapBuffer(rowSize * height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = data_.get() + y * rowSize;
    // Starts at the row's last pixel and walks back while source walks forward. For four 3-byte
    // pixels, rowSize is 12 and the writes go to offsets 9, 6, 3 and 0; the bytes within each
    // pixel keep their order.
    uint8_t* dest = flipped.get() + y * rowSize + rowSize - pixelSize;
    for (int32_t x = 0; x < width; ++x, source += pixelSize, dest -= pixelSize) {
      std::memcpy(dest, source, pixelSize);
    }
  }
  SetData(std::move(flipped), format_, GetWidth(), GetHeight());
  return true;
}

}  // namespace tsq
