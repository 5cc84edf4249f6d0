#include "gl/format_descriptor.h"

#include <array>
#include <mutex>

#include "foundation/critical_section.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor_table.h"
#include "gl/pixel_math.h"

namespace tsq {

namespace {

// The shared descriptors, built on first request under one lock and never changed afterwards,
// so that any thread may read a returned descriptor without locking.
class TFormatDescriptorRegistry {
public:
  ~TFormatDescriptorRegistry() { Clear(); }

  const TFormatDescriptor& Get(TglBitmapFormat format) {
    if (format >= kBitmapFormatCount) format = tfEmpty;
    CriticalSectionGuard guard(lock_);
    auto& slot = descriptors_[format];
    if (!slot) slot = CreateFormatDescriptor(format);
    return *slot;
  }

  void Clear() {
    CriticalSectionGuard guard(lock_);
    for (auto& slot : descriptors_) slot.reset();
  }

private:
  TCriticalSection lock_;
  std::array<std::unique_ptr<TFormatDescriptor>, kBitmapFormatCount> descriptors_;
};

TFormatDescriptorRegistry& Registry() {
  static TFormatDescriptorRegistry registry;
  return registry;
}

template <typename Matches>
const TFormatDescriptor& FindFromHighest(int32_t bitCount, Matches matches) {
  // Formats GL can upload are preferred; only then any format with that layout.
  for (bool needGl : {true, false}) {
    for (int i = kBitmapFormatCount - 1; i >= 0; --i) {
      const TFormatDescriptor& d = TFormatDescriptor::Get(static_cast<TglBitmapFormat>(i));
      if (needGl && (d.glFormat() == 0 || d.glInternalFormat() == 0)) continue;
      if (bitCount != 0 && d.BitsPerPixel() != bitCount) continue;
      if (matches(d)) return d;
    }
  }
  return TFormatDescriptor::Get(tfEmpty);
}

}  // namespace

void TglBitmapFormatDescriptor::SetValues() {
  bytesPerPixel_ = 0;
  channelCount_ = 0;
  mask_ = {};
  range_ = {};
  format_ = withAlpha_ = withoutAlpha_ = tfEmpty;
  bitsPerPixel_ = 0;
  isCompressed_ = false;
  precision_ = {};
  shift_ = {};
  glFormat_ = glInternalFormat_ = glDataFormat_ = 0;
}

void TglBitmapFormatDescriptor::CalcValues() {
  bytesPerPixel_ = bitsPerPixel_ * 0.125f;
  channelCount_ = 0;
  for (int i = 0; i < kChannelCount; ++i) {
    if (precision_[i] > 0) ++channelCount_;
    range_[i] = ChannelRange(precision_[i]);
    mask_[i] = ChannelMask(range_[i], shift_[i]);
  }
}

int64_t TglBitmapFormatDescriptor::GetSize(int32_t width, int32_t height) const {
  if (width < 1 || height < 1) return 0;
  int64_t bits = int64_t{width} * height * bitsPerPixel_;
  return (bits + 7) / 8;
}

int64_t TglBitmapFormatDescriptor::GetSize(const TglBitmapDimension& size) const {
  if (!size.HasWidth() && !size.HasHeight()) return 0;
  int32_t width = size.HasWidth() && size.width > 0 ? size.width : 1;
  int32_t height = size.HasHeight() && size.height > 0 ? size.height : 1;
  return GetSize(width, height);
}

int64_t TglBitmapFormatDescriptor::GetImageSize(int32_t width, int32_t height) const {
  if (!isCompressed_ || width < 1 || height < 1) return GetSize(width, height);
  const int64_t blockBytes = 16 * int64_t{bitsPerPixel_} / 8;
  return (int64_t{width} + 3) / 4 * ((int64_t{height} + 3) / 4) * blockBytes;
}

int64_t TglBitmapFormatDescriptor::GetImageSize(const TglBitmapDimension& size) const {
  if (!size.HasWidth() && !size.HasHeight()) return 0;
  int32_t width = size.HasWidth() && size.width > 0 ? size.width : 1;
  int32_t height = size.HasHeight() && size.height > 0 ? size.height : 1;
  return GetImageSize(width, height);
}

const TglBitmapFormatDescriptor& TglBitmapFormatDescriptor::GetByFormat(TglBitmapFormat format) {
  return TFormatDescriptor::Get(format);
}

const TglBitmapFormatDescriptor& TglBitmapFormatDescriptor::GetByGlInternalFormat(GLenum internalFormat) {
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    const TFormatDescriptor& d = TFormatDescriptor::Get(static_cast<TglBitmapFormat>(i));
    if (d.glInternalFormat() == internalFormat) return d;
  }
  return TFormatDescriptor::Get(tfEmpty);
}

bool TFormatDescriptor::MaskMatch(const TglBitmapChannelMasks& mask) const {
  if (mask.r == 0 && mask.g == 0 && mask.b == 0 && mask.a == 0) {
    throw EglBitmap("FormatCheckFormat - All Masks are 0");
  }
  return mask == mask_;
}

void TFormatDescriptor::PreparePixel(TglBitmapPixel& pixel) const {
  pixel = {};
  pixel.data = range_;
  pixel.range = range_;
  pixel.format = format_;
}

const TFormatDescriptor& TFormatDescriptor::Get(TglBitmapFormat format) { return Registry().Get(format); }

const TFormatDescriptor& TFormatDescriptor::GetFromMask(const TglBitmapChannelMasks& mask, int32_t bitCount) {
  return FindFromHighest(bitCount, [&](const TFormatDescriptor& d) { return d.MaskMatch(mask); });
}

const TFormatDescriptor& TFormatDescriptor::GetFromPrecShift(const TglBitmapChannelBytes& precision,
                                                             const TglBitmapChannelBytes& shift,
                                                             int32_t bitCount) {
  return FindFromHighest(bitCount, [&](const TFormatDescriptor& d) {
    return d.Shift() == shift && d.Precision() == precision;
  });
}

void ConvertPixelRange(TglBitmapPixel& pixel, const TglBitmapFormatDescriptor& source,
                       const TglBitmapFormatDescriptor& destination) {
  for (int i = 0; i < kChannelCount; ++i) {
    uint32_t from = source.Range()[i];
    uint32_t to = destination.Range()[i];
    if (from == to) continue;
    pixel.data[i] = from == 0 ? 0 : static_cast<uint32_t>(RoundHalfEven(double(pixel.data[i]) / from * to));
  }
}

}  // namespace tsq
