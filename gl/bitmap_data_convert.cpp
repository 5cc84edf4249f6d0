// Per-pixel conversion of bitmap data between formats.
#include <algorithm>
#include <array>

#include "foundation/picture_limits.h"
#include "foundation/scope_exit.h"
#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_byte_shuffle.h"
#include "gl/pixel_math.h"

namespace tsq {

namespace {

using TShiftCounts = std::array<uint16_t, kChannelCount>;

// The three per-pixel functions of ConvertTo touch only channels the source has; the others keep
// the destination's full range (a format gaining alpha becomes opaque).
void CopyChannels(TglBitmapPixelStep& step) {
  // ConvertPixels prepares step.dest once before its loops, so a channel skipped here holds the
  // same prepared value for each pixel.
  for (int i = 0; i < kChannelCount; ++i) {
    if (step.source.range[i] != 0) step.dest.data[i] = step.source.data[i];
  }
}

void ShiftChannels(TglBitmapPixelStep& step) {
  // args must point to a live TShiftCounts; ConvertTo passes its own local array, which outlives
  // the call.
  const auto& counts = *static_cast<const TShiftCounts*>(step.args);
  for (int i = 0; i < kChannelCount; ++i) {
    if (step.source.range[i] != 0) step.dest.data[i] = step.source.data[i] >> counts[i];
  }
}

// Maps each value in proportion to the ranges: 16 of 31 becomes 255 * 16 / 31 = 131.6, rounded to
// 132. Skipping an absent source channel also avoids a division by zero.
void ScaleChannels(TglBitmapPixelStep& step) {
  for (int i = 0; i < kChannelCount; ++i) {
    if (step.source.range[i] == 0) continue;
    const uint64_t product = uint64_t{step.dest.range[i]} * step.source.data[i];
    step.dest.data[i] = static_cast<uint32_t>(RoundHalfEven(double(product) / step.source.range[i]));
  }
}

// Counts the halvings that bring the source range down to the destination's: 255 to 31 passes 127
// and 63 and gives 3. A destination at least as wide gives 0.
uint16_t ShiftCount(uint32_t sourceRange, uint32_t destRange) {
  uint16_t count = 0;
  while (sourceRange > destRange && sourceRange != 0) {
    sourceRange /= 2;
    ++count;
  }
  return count;
}

// A buffer for the converted pixels, once they are known to fit the picture limits: widening
// the pixels can make a picture that a reader took several times larger than any it takes.
TglBitmapBuffer ConvertedBuffer(int32_t width, int32_t height, const TFormatDescriptor& d) {
  CheckPictureSize<EglBitmapSizeToLarge>(width, height, d.BitsPerPixel());
  return AllocateBitmapBuffer(d.GetSize(width, height));
}

bool RangesEqualOrOneEmpty(uint32_t source, uint32_t dest) { return source == dest || source == 0 || dest == 0; }
bool SourceCoversOrOneEmpty(uint32_t source, uint32_t dest) { return source >= dest || source == 0 || dest == 0; }

// The same result as ConvertPixels with the matching channel function, by moving bytes.
bool ShuffleBytes(TglBitmapData& image, const TPixelByteShuffle& shuffle, TglBitmapFormat format) {
  // One missing dimension counts as 1, so a single row still converts; only when both are missing
  // is there nothing to do.
  if (!image.Data() || (image.GetHeight() < 1 && image.GetWidth() < 1)) return false;
  const int32_t width = std::max(image.GetWidth(), 1), height = std::max(image.GetHeight(), 1);
  const int64_t pixels = int64_t{width} * height;
  // Pixels of equal size are rearranged within their own buffer and only the format tag changes;
  // other sizes need a second buffer.
  if (shuffle.sourceBytes == shuffle.destBytes) {
    ApplyPixelByteShuffle(shuffle, image.Data(), image.Data(), pixels);
    image.SetFormat(format);
    return true;
  }
  TglBitmapBuffer converted = ConvertedBuffer(width, height, TFormatDescriptor::Get(format));
  ApplyPixelByteShuffle(shuffle, image.Data(), converted.get(), pixels);
  image.SetData(std::move(converted), format, image.GetWidth(), image.GetHeight());
  return true;
}

}  // namespace

// Unpacks each pixel of source, lets func turn it into the destination's channels, and packs the
// result into this bitmap. Unmap and Map move the read and write pointers themselves, so rows
// follow one another without padding. Returns false when source holds no pixels and throws for a
// compressed format on either side.
bool TglBitmapData::ConvertPixels(TglBitmapData& source, const TglBitmapPixelFunc& func, bool createTemp,
                                  TglBitmapFormat format, void* args) {
  if (!source.Data() || (source.GetHeight() < 1 && source.GetWidth() < 1)) return false;
  const TFormatDescriptor& sourceD = source.GetFormatDescriptor();
  const TFormatDescriptor& destD = TFormatDescriptor::Get(format);
  if (sourceD.IsCompressed()) throw EglBitmapUnsupportedFormat("compressed formats are not supported: ", source.Format());
  if (destD.IsCompressed()) throw EglBitmapUnsupportedFormat("compressed formats are not supported: ", format);
  // In place only works within one buffer of one pixel size.
  if (sourceD.BitsPerPixel() != destD.BitsPerPixel() || &source != this) createTemp = true;

  const int32_t width = std::max(source.GetWidth(), 1), height = std::max(source.GetHeight(), 1);
  TglBitmapBuffer newBuffer;
  uint8_t* dest = nullptr;
  if (createTemp) {
    newBuffer = ConvertedBuffer(width, height, destD);
    dest = newBuffer.get();
  } else {
    dest = Data();
  }
  const uint8_t* read = source.Data();

  TglBitmapPixelStep step;
  step.sender = this;
  step.size = source.Dimension();
  step.position.flags = step.size.flags;
  step.args = args;
  sourceD.PreparePixel(step.source);
  destD.PreparePixel(step.dest);
  {
    TglMappingData sourceMap = sourceD.CreateMappingData();
    TglMappingData destMap = destD.CreateMappingData();
    // Frees both mappings even when func throws.
    const TScopeExit freeMappings([&] {
      sourceD.FreeMappingData(sourceMap);
      destD.FreeMappingData(destMap);
    });
    for (int32_t y = 0; y < height; ++y) {
      step.position.height = static_cast<uint16_t>(y);
      for (int32_t x = 0; x < width; ++x) {
        step.position.width = static_cast<uint16_t>(x);
        sourceD.Unmap(read, step.source, sourceMap);
        func(step);
        destD.Map(step.dest, dest, destMap);
      }
    }
  }

  if (newBuffer) {
    // The bitmap changes only here when a new buffer is used, so an exception in the loop leaves
    // the old pixels in place. The source's own sizes are passed on, not those raised to 1.
    SetData(std::move(newBuffer), format, source.GetWidth(), source.GetHeight());
  } else if (format != Format()) {
    SetFormat(format);
  }
  return true;
}

// Tries the cheapest route first: relabel the data, then move bytes, then run a function on each
// pixel. Asking for tfEmpty or the current format succeeds and changes nothing.
bool TglBitmapData::ConvertTo(TglBitmapFormat format) {
  if (format == Format() || format == tfEmpty) return true;
  const TFormatDescriptor& sourceD = GetFormatDescriptor();
  const TFormatDescriptor& destD = TFormatDescriptor::Get(format);
  // Equal masks mean equal bytes only when the pixel sizes agree too (RGB8 and XBGR8 share masks).
  if (sourceD.MaskMatch(destD.Mask()) && sourceD.BitsPerPixel() == destD.BitsPerPixel()) {
    SetFormat(format);
    return true;
  }
  // One function serves all four channels, so a single one that must widen forces scaling on the
  // rest. Ranges 31, 31, 31, 1 to 15 each scale because 1 is below 15; 255 each to 31, 31, 31, 1
  // shift by 3, 3, 3 and 7.
  bool copy = true, shift = true;
  TShiftCounts counts{};
  for (int i = 0; i < kChannelCount; ++i) {
    const uint32_t from = sourceD.Range()[i], to = destD.Range()[i];
    copy = copy && RangesEqualOrOneEmpty(from, to);
    shift = shift && SourceCoversOrOneEmpty(from, to);
    counts[i] = ShiftCount(from, to);
  }
  const TChannelCarry carry = copy ? TChannelCarry::Copy : shift ? TChannelCarry::Shift : TChannelCarry::Scale;
  TPixelByteShuffle shuffle;
  if (MakePixelByteShuffle(sourceD, destD, carry, shuffle)) return ShuffleBytes(*this, shuffle, format);
  if (copy) return ConvertPixels(*this, CopyChannels, false, format, nullptr);
  if (shift) return ConvertPixels(*this, ShiftChannels, false, format, &counts);
  return ConvertPixels(*this, ScaleChannels, false, format, nullptr);
}

}  // namespace tsq
