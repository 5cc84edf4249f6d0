/*
 * Reads and writes DDS images, compressed or not. LoadDdsFile checks the signature and header,
 * DdsGetFormat turns the pixel format into one of the bitmap formats, and ReadDds checks the sizes
 * and fills the buffer. A stream that is not DDS gives false, while a DDS file that cannot be
 * loaded raises; the rewind guard is told to keep the position only after success. SaveDdsFile
 * writes a header that describes a single image without mipmaps, then the pixels as they lie in
 * memory.
 */
#include "gl/dds_file.h"

#include <cstring>
#include <memory>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor_bitfield.h"
#include "gl/pixel_math.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

constexpr char kDdsMagic[4] = {'D', 'D', 'S', ' '};
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;
constexpr uint32_t kDdsRequiredFlags = 0x1007;  // caps, height, width, pixel format
constexpr uint32_t kDdsCapsTexture = 0x1000;
constexpr uint32_t kDdsCubeMap = 0x200;
constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRGB = 0x40,
                   kDdpfLuminance = 0x20000;

struct DdsPixelFormat {
  uint32_t size = 0, flags = 0;
  char fourCC[4] = {};
  uint32_t rgbBitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

struct DdsHeader {
  uint32_t size = 0, flags = 0, height = 0, width = 0, pitchOrLinearSize = 0, depth = 0, mipMapCount = 0;
  DdsPixelFormat pixelFormat;
  uint32_t caps = 0, caps2 = 0, caps3 = 0, caps4 = 0;
};

// The reads must follow the field order of the file, since each one moves the reader on. Seven
// fields, 11 skipped words, the 32-byte pixel format and four caps words make 28 + 44 + 32 + 16 =
// 120 bytes; the last 4 of the 124 are left unread.
DdsHeader ParseHeader(const uint8_t* bytes) {
  TglHeaderReader reader(bytes, kDdsHeaderSize);
  DdsHeader h;
  h.size = reader.U32();
  h.flags = reader.U32();
  h.height = reader.U32();
  h.width = reader.U32();
  h.pitchOrLinearSize = reader.U32();
  h.depth = reader.U32();
  h.mipMapCount = reader.U32();
  for (int i = 0; i < 11; ++i) reader.U32();
  DdsPixelFormat& pf = h.pixelFormat;
  pf.size = reader.U32();
  pf.flags = reader.U32();
  reader.Bytes(pf.fourCC, 4);
  pf.rgbBitCount = reader.U32();
  pf.redMask = reader.U32();
  pf.greenMask = reader.U32();
  pf.blueMask = reader.U32();
  pf.alphaMask = reader.U32();
  h.caps = reader.U32();
  h.caps2 = reader.U32();
  h.caps3 = reader.U32();
  h.caps4 = reader.U32();
  return h;
}

// Compares exactly four bytes, as fourCC has no terminating zero.
bool IsFourCC(const DdsPixelFormat& pf, const char* code) { return std::memcmp(pf.fourCC, code, 4) == 0; }

// The first uncompressed format from the highest ordinal down whose channel ranges are those of
// the masks. The compressed formats have no channel ranges at all, so masks of 32 bits (whose
// range wraps to 0) would match them and relabel pixels as block data.
TglBitmapFormat FormatByRanges(const TglBitmapChannelMasks& mask) {
  TglBitmapChannelValues ranges;
  // Only the number of set bits counts, not their place: 0xF800 and 0x001F both have five and give
  // the same range.
  for (int i = 0; i < kChannelCount; ++i) ranges[i] = ChannelRange(static_cast<uint8_t>(CountSetBits(mask[i])));
  for (int f = kBitmapFormatCount - 1; f > tfEmpty; --f) {
    const TFormatDescriptor& d = TFormatDescriptor::Get(static_cast<TglBitmapFormat>(f));
    if (!d.IsCompressed() && d.Range() == ranges) return d.Format();
  }
  return mask.a != 0 ? tfRGBA8ui1 : tfRGB8ub3;
}

// Sets bitfield only when no known format has these masks at this pixel size. The returned format
// is then just the one to convert into, and a non-null bitfield tells ReadDds to unpack pixel by
// pixel.
TglBitmapFormat DdsGetFormat(const DdsHeader& h, std::unique_ptr<TbmpBitfieldFormat>& bitfield) {
  const DdsPixelFormat& pf = h.pixelFormat;
  if (pf.flags & kDdpfFourCC) {
    if (IsFourCC(pf, "DXT1")) return tfS3tcDtx1RGBA;
    if (IsFourCC(pf, "DXT3")) return tfS3tcDtx3RGBA;
    if (IsFourCC(pf, "DXT5")) return tfS3tcDtx5RGBA;
    return tfEmpty;
  }
  if (!(pf.flags & (kDdpfRGB | kDdpfAlphaPixels | kDdpfLuminance | kDdpfAlpha))) return tfEmpty;
  TglBitmapChannelMasks mask;
  mask.r = pf.redMask;
  // A luminance file carries its one channel in the red mask, so a red mask of 0xFF stands for
  // green and blue as well.
  mask.g = (pf.flags & kDdpfLuminance) ? pf.redMask : pf.greenMask;
  mask.b = (pf.flags & kDdpfLuminance) ? pf.redMask : pf.blueMask;
  mask.a = (pf.flags & kDdpfAlphaPixels) ? pf.alphaMask : 0;
  if (mask == TglBitmapChannelMasks{}) return tfEmpty;
  const TFormatDescriptor& found = TFormatDescriptor::GetFromMask(mask, static_cast<int32_t>(pf.rgbBitCount));
  if (found.Format() != tfEmpty) return found.Format();
  bitfield = std::make_unique<TbmpBitfieldFormat>();
  bitfield->SetCustomValues(static_cast<int32_t>(pf.rgbBitCount),
                            TglBitmapChannelMasks{pf.redMask, pf.greenMask, pf.blueMask, pf.alphaMask});
  return FormatByRanges(mask);
}

void ReadDds(TglBitmapData& data, TStream& stream, const DdsHeader& h) {
  if (h.caps2 & kDdsCubeMap) throw EglBitmap("LoadDDS - CubeMaps are not supported");
  std::unique_ptr<TbmpBitfieldFormat> bitfield;
  const TglBitmapFormat format = DdsGetFormat(h, bitfield);
  if (format == tfEmpty) throw EglBitmap("LoadDDS - unsupported Pixelformat found.");
  if (h.width < 1 || h.height < 1) throw EglBitmap("LoadDDS - invalid image size");
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const auto width = static_cast<int32_t>(h.width), height = static_cast<int32_t>(h.height);
  const uint32_t flags = h.pixelFormat.flags;
  // Rounds a row up to whole bytes: 5 pixels of 24 bits give (120 + 7) / 8 = 15, and 3 pixels of 4
  // bits give 19 / 8 = 2. The product is formed in 64 bits so that a large width does not overflow
  // it.
  const int64_t fileRow = (int64_t{h.pixelFormat.rgbBitCount} * width + 7) / 8;
  const int64_t memoryRow = d.GetSize(width, 1);
  // Pixels the reader cannot unpack are refused before the buffer is made: a pixel of no bits
  // would otherwise let a header of a few bytes claim gigabytes.
  if (bitfield) {
    bitfield->CheckPixelSize();
  } else if (!d.IsCompressed() &&
             (!(flags & (kDdpfRGB | kDdpfAlphaPixels | kDdpfLuminance)) || fileRow != memoryRow)) {
    // The plain path copies rows unchanged, so a file row must be as long as one in memory. Ten
    // pixels of 24 bits take 30 bytes and cannot fill a 40-byte row of a 32-bit format.
    throw EglBitmap("LoadDDS - unsupported Pixelformat found.");
  }
  CheckDecodedSize(data, h.width, h.height, d);
  // Block data is read whole: 4 x 4 blocks, however many pixel rows the last block row has.
  const int64_t needed = d.IsCompressed() ? d.GetImageSize(width, height) : fileRow * height;
  if (needed > RemainingBytes(stream)) throw EglBitmap("LoadDDS - image data is incomplete");

  // Sized for the format in memory, which on the bit-field path can differ from the size in the
  // file.
  TglBitmapBuffer buffer = AllocateBitmapBuffer(d.GetImageSize(width, height));
  if (d.IsCompressed()) {
    stream.ReadBuffer(buffer.get(), needed);
  } else if (bitfield) {
    std::vector<uint8_t> row(static_cast<size_t>(fileRow));
    uint8_t* dest = buffer.get();
    TglBitmapPixel pixel;
    bitfield->PreparePixel(pixel);
    TglMappingData sourceMap = nullptr, destMap = d.CreateMappingData();
    for (int32_t y = 0; y < height; ++y) {
      // Each file row starts on a byte boundary, so source begins afresh with every row and spare
      // bits at a row's end are dropped. dest is not reset, so the rows follow one another in the
      // buffer.
      stream.ReadBuffer(row.data(), fileRow);
      const uint8_t* source = row.data();
      for (int32_t x = 0; x < width; ++x) {
        bitfield->Unmap(source, pixel, sourceMap);
        // The target format may have other channel ranges than the file's masks, as when
        // FormatByRanges falls back to 8 bits per channel.
        ConvertPixelRange(pixel, *bitfield, d);
        d.Map(pixel, dest, destMap);
      }
    }
    d.FreeMappingData(destMap);
  } else {
    stream.ReadBuffer(buffer.get(), memoryRow * height);
  }
  // The picture is handed over only after the reads succeeded, so a read error does not leave half
  // an image in data.
  data.SetData(std::move(buffer), format, width, height);
}

}  // namespace

bool LoadDdsFile(TglBitmapData& data, TStream& stream) {
  TRewindOnFailure rewind(stream);
  char magic[4] = {};
  uint8_t bytes[kDdsHeaderSize];
  if (!ReadFully(stream, magic, 4) || std::memcmp(magic, kDdsMagic, 4) != 0 ||
      !ReadFully(stream, bytes, sizeof bytes)) {
    return false;
  }
  const DdsHeader h = ParseHeader(bytes);
  // The four required bits must all be set: flags of 0x1005 lack the height bit and are turned
  // down, while further bits do no harm.
  if (h.size != kDdsHeaderSize || (h.flags & kDdsRequiredFlags) != kDdsRequiredFlags) return false;
  ReadDds(data, stream, h);
  // ReadDds reports trouble by raising, so this line is reached only with a loaded picture.
  rewind.Keep();
  return true;
}

void SaveDdsFile(const TglBitmapData& data, TStream& stream) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  // Raises before a byte is written.
  if (!DdsSupportsFormat(d.Format())) throw EglBitmapUnsupportedFormat(d.Format());
  uint32_t flags = 0;
  const char* fourCC = "\0\0\0\0";
  if (d.IsCompressed()) {
    flags = kDdpfFourCC;
    fourCC = d.Format() == tfS3tcDtx1RGBA ? "DXT1" : d.Format() == tfS3tcDtx3RGBA ? "DXT3" : "DXT5";
  } else if (d.HasAlpha() && !d.HasColor()) {
    flags = kDdpfAlpha;
  } else if (d.IsGrayscale()) {
    flags = kDdpfLuminance;
  } else {
    flags = kDdpfRGB;
  }
  // An alpha-only format needs this flag besides kDdpfAlpha, giving 0x3: the reader takes the
  // alpha mask only when kDdpfAlphaPixels is set, and refuses uncompressed data marked with
  // kDdpfAlpha alone.
  if (d.HasAlpha()) flags |= kDdpfAlphaPixels;

  TglHeaderWriter w;
  w.Bytes(kDdsMagic, 4);
  w.U32(kDdsHeaderSize);
  w.U32(kDdsRequiredFlags);
  // A side of 0 is written as 1, since ReadDds refuses sizes below 1.
  w.U32(static_cast<uint32_t>(std::max(data.GetHeight(), 1)));
  w.U32(static_cast<uint32_t>(std::max(data.GetWidth(), 1)));
  w.U32(0);  // pitch or linear size
  w.U32(0);  // depth
  w.U32(0);  // mipmap count
  w.Zeros(11 * 4);
  w.U32(kDdsPixelFormatSize);
  w.U32(flags);
  w.Bytes(fourCC, 4);
  const bool uncompressed = !d.IsCompressed();
  w.U32(uncompressed ? static_cast<uint32_t>(d.BitsPerPixel()) : 0);
  // Luminance stores the red mask alone and leaves green and blue at 0; the reader copies red into
  // both. Compressed formats get 0 for the bit count and the masks, as fourCC already describes
  // them.
  w.U32(uncompressed && (flags & (kDdpfLuminance | kDdpfRGB)) ? static_cast<uint32_t>(d.Mask().r) : 0);
  w.U32(uncompressed && (flags & kDdpfRGB) ? static_cast<uint32_t>(d.Mask().g) : 0);
  w.U32(uncompressed && (flags & kDdpfRGB) ? static_cast<uint32_t>(d.Mask().b) : 0);
  w.U32(uncompressed ? static_cast<uint32_t>(d.Mask().a) : 0);
  w.U32(kDdsCapsTexture);
  // These 16 bytes complete the 124 of the header, so the pixels start at byte 128 after the
  // signature.
  w.Zeros(4 * 4);  // caps2, caps3, caps4, reserved
  w.WriteTo(stream);
  const int64_t size = d.GetImageSize(data.Dimension());
  // With no pixels in memory the file ends after the header.
  if (size > 0 && data.Data()) stream.WriteBuffer(data.Data(), size);
}

}  // namespace tsq
