/*
 * Feeds hand-built bitmap files to TglBitmapData and checks the pixels, the chosen format and the
 * refusals, then inspects the bytes that SaveBMP writes. BmpFixture holds header fields and raw
 * rows that need not agree with each other, and its Bytes() lays them out as a file. Load passes
 * that file through a memory stream and returns the decoded pixels for the cases that must
 * succeed. The failing cases build their streams themselves, because they also check that the
 * stream is back at its start and that no pixel data is left behind.
 */
#include "gl/bmp_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "array_allocation_watch.h"
#include "bitmap_test_util.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;
using testing_bitmap::WriteBytes;

// Nothing here is validated or derived from the pixels, so a test can claim any size, bit count or
// palette length it likes. The defaults describe one uncompressed 24-bit pixel but supply no pixel
// bytes.
struct BmpFixture {
  int32_t width = 1, height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;
  std::vector<uint8_t> pixels;    // rows as stored, padding included

  std::vector<uint8_t> Bytes() const {
    TglHeaderWriter w;
    // The 14-byte file header and the 40-byte info header make 54; each mask and palette entry
    // adds 4. Three palette entries put the pixels at 66.
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size() + masks.size());
    w.U16(0x4D42);
    w.U32(offset + static_cast<uint32_t>(pixels.size()));
    w.U16(0);
    w.U16(0);
    w.U32(offset);
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(bitCount);
    w.U32(compression);
    w.U32(static_cast<uint32_t>(pixels.size()));
    w.I32(2835);
    w.I32(2835);
    w.U32(colorsUsed);
    w.U32(0);
    for (uint32_t m : masks) w.U32(m);
    // Stored low byte first, 0x00RRGGBB becomes blue, green, red and a zero byte, the order of a
    // BMP palette entry.
    for (uint32_t p : palette) w.U32(p);
    w.Bytes(pixels.data(), pixels.size());
    return w.Data();
  }
};

std::vector<uint8_t> Load(const BmpFixture& fixture, TglBitmapData& data) {
  TMemoryStream stream;
  WriteBytes(stream, fixture.Bytes());
  EXPECT_TRUE(data.LoadBMP(stream));
  return std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize());
}

TEST(BmpFile, FourBitRowsArePaddedAndStartAtTheHighNibble) {
  BmpFixture f;
  f.width = 5;
  f.height = 2;
  f.bitCount = 4;
  f.colorsUsed = 3;
  f.palette = {0x000000, 0x808080, 0xFFFFFF};
  // bottom row: indices 1 2 0 1 2; top row: 2 2 2 2 1 (3 bytes + 1 byte padding each)
  f.pixels = {0x12, 0x01, 0x20, 0x00, 0x22, 0x22, 0x10, 0x00};
  TglBitmapData data;
  // The file's second row comes out first: indices 2 2 2 2 1 give 255 four times and then 128.
  // Every palette colour is grey, so one byte per pixel is enough.
  EXPECT_EQ(Load(f, data), (std::vector<uint8_t>{255, 255, 255, 255, 128, 128, 255, 0, 128, 255}));
  EXPECT_EQ(data.Format(), tfLuminance8ub1);
}

TEST(BmpFile, PaletteColoursChooseGreyOrRgb) {
  BmpFixture f;
  f.width = 2;
  f.bitCount = 8;
  f.colorsUsed = 2;
  f.palette = {0x102030, 0x404040};
  f.pixels = {1, 0, 0, 0};
  TglBitmapData data;
  // One palette colour with unequal channels turns the whole image into RGB, so the grey entry
  // 0x404040 is written out as three bytes.
  EXPECT_EQ(Load(f, data), (std::vector<uint8_t>{0x40, 0x40, 0x40, 0x10, 0x20, 0x30}));
  EXPECT_EQ(data.Format(), tfRGB8ub3);
  f.palette = {0x303030, 0x404040};
  EXPECT_EQ(Load(f, data), (std::vector<uint8_t>{0x40, 0x30}));
  EXPECT_EQ(data.Format(), tfLuminance8ub1);
}

TEST(BmpFile, IndicesBeyondThePaletteAreBlack) {
  BmpFixture f;
  f.width = 2;
  f.bitCount = 8;
  f.colorsUsed = 1;
  f.palette = {0x102030};
  // Index 200 lies past the single palette entry; the last two bytes only pad the row to four.
  f.pixels = {0, 200, 0, 0};
  TglBitmapData data;
  EXPECT_EQ(Load(f, data), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0, 0, 0}));
}

TEST(BmpFile, BitFieldsFindTheFormatOfTheirBitCount) {
  BmpFixture f;
  f.width = 2;
  f.bitCount = 16;
  f.compression = 3;
  f.masks = {0xF800, 0x07E0, 0x001F};
  f.pixels = {0x1F, 0xF8, 0xE0, 0x07};
  TglBitmapData data;
  // The two pixels are 0xF81F and 0x07E0, low byte first. They already match a table format and
  // fill a four-byte row, so the data stays as stored.
  EXPECT_EQ(Load(f, data), f.pixels);
  EXPECT_EQ(data.Format(), tfR5G6B5us1);

  f.bitCount = 32;
  f.masks = {0xFF0000, 0xFF00, 0xFF};
  f.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  EXPECT_EQ(Load(f, data), f.pixels);
  EXPECT_EQ(data.Format(), tfXRGB8ui1);  // not the 24-bit BGR8 of the same masks

  f.bitCount = 16;
  f.masks = {0x3F00, 0x00F0, 0x000F};  // 6, 4, 4 bits: no table format, unpacked by bit fields
  f.pixels = {0x21, 0x03, 0xFF, 0x0F};
  // 0x0321 splits into red 3, green 2 and blue 1. Scaling from maxima of 63, 15 and 15 to 31 gives
  // 1, 4 and 2, which pack to 0x0482. In the same way 0x0FFF gives 7, 31 and 31, or 0x1FFF.
  EXPECT_EQ(Load(f, data), (std::vector<uint8_t>{0x82, 0x04, 0xFF, 0x1F}));
  EXPECT_EQ(data.Format(), tfX1RGB5us1);  // rescaled to 5 bits per channel
}

TEST(BmpFile, RefusesWhatItCannotRead) {
  struct Case {
    BmpFixture fixture;
    const char* message;
  };
  BmpFixture rle;
  rle.bitCount = 8;
  rle.compression = 1;
  BmpFixture fields24;
  fields24.compression = 3;
  BmpFixture bits48;
  bits48.bitCount = 48;
  // One 48-bit pixel takes six bytes, padded to eight, so the refusal is due to the format and not
  // to short data.
  bits48.pixels.assign(8, 0);
  // Pixels of no bits need no data: refused before a buffer for the claimed size is asked for.
  BmpFixture bits0;
  bits0.bitCount = 0;
  bits0.width = bits0.height = 65535;
  const Case cases[] = {
      {rle, "RLE compression is not supported"},
      {fields24, "Bitfields are only supported for 16bit and 32bit formats"},
      {bits48, "LoadBMP - No suitable format found"},
      {bits0, "LoadBMP - No suitable format found"},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    WriteBytes(stream, c.fixture.Bytes());
    TglBitmapData data;
    // The recorded maximum must start afresh for each case, otherwise an earlier allocation would
    // count against this one.
    test::ResetLargestArrayAllocation();
    try {
      data.LoadFromStream(stream);
      ADD_FAILURE() << c.message;
    } catch (const EglBitmap& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(data.Data(), nullptr);
    EXPECT_LT(test::LargestArrayAllocation(), 1u << 20) << c.message;
  }
}

TEST(BmpFile, LyingAndTruncatedHeadersFailCleanly) {
  BmpFixture huge;
  huge.width = 65535;
  huge.height = 65535;
  huge.pixels.assign(12, 0);
  BmpFixture negative;
  // INT_MIN has no positive counterpart in 32 bits, so a reader cannot get the row count by plain
  // negation.
  negative.height = INT_MIN;
  negative.pixels.assign(4, 0);
  BmpFixture wide;
  wide.width = 100000;
  wide.pixels.assign(4, 0);
  BmpFixture zero;
  zero.width = 0;
  BmpFixture palette;
  palette.bitCount = 4;
  // At four bytes per entry this count comes to 2^32 bytes, which wraps to zero in 32-bit
  // arithmetic.
  palette.colorsUsed = 0x40000000;
  BmpFixture truncatedPalette;
  // With colorsUsed left at 0, an 8-bit file implies 256 entries, but only three follow.
  truncatedPalette.bitCount = 8;
  truncatedPalette.palette = {0, 1, 2};
  std::vector<std::vector<uint8_t>> files;
  for (const BmpFixture* f : {&huge, &negative, &wide, &zero, &palette, &truncatedPalette}) files.push_back(f->Bytes());
  {
    TMemoryStream full;
    MakeImage(tfRGBA8ub4, 4, 4)->SaveToStream(full, ftBMP);
    std::vector<uint8_t> bytes = StreamBytes(full);
    // The complete file has 134 bytes: 20 ends inside the headers, 60 inside the masks that run
    // from 54 to 70, and 80 and 100 inside the pixels.
    for (size_t length : {20, 60, 80, 100}) files.emplace_back(bytes.begin(), bytes.begin() + length);
  }
  for (const auto& file : files) {
    TMemoryStream stream;
    WriteBytes(stream, file);
    TglBitmapData data;
    EXPECT_THROW(data.LoadBMP(stream), Exception) << file.size();
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(data.Data(), nullptr);
  }
}

TEST(BmpFile, WritesTheHeadersItsFormatsNeed) {
  auto rgb = MakeImage(tfRGB8ub3, 3, 1);
  TMemoryStream stream;
  rgb->SaveBMP(stream);
  std::vector<uint8_t> bytes = StreamBytes(stream);
  TglHeaderReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.U16(), 0x4D42);
  EXPECT_EQ(r.U32(), 54u + 12);  // file size: headers and the padded rows
  r.U32();
  EXPECT_EQ(r.U32(), 54u);
  EXPECT_EQ(bytes.size(), 54u + 12);  // 9 pixel bytes and 3 padding bytes
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(bytes[54], rgb->Data()[2]);  // blue first
  EXPECT_EQ(bytes[56], rgb->Data()[0]);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{0, 0, 0}));

  auto rgba = MakeImage(tfRGBA8ub4, 2, 2);
  TMemoryStream rgbaStream;
  rgba->SaveBMP(rgbaStream);
  bytes = StreamBytes(rgbaStream);
  TglHeaderReader h(bytes.data() + 10, 4);
  // Four 4-byte masks follow the 54 header bytes, so the pixels start at 70.
  EXPECT_EQ(h.U32(), 70u);
  EXPECT_EQ(bytes[28], 32);
  EXPECT_EQ(bytes[30], 3);
  TglHeaderReader m(bytes.data() + 54, 16);
  EXPECT_EQ(m.U32(), 0xFFu);
  EXPECT_EQ(m.U32(), 0xFF00u);
  EXPECT_EQ(m.U32(), 0xFF0000u);
  EXPECT_EQ(m.U32(), 0xFF000000u);

  auto grey = MakeImage(tfLuminance8ub1, 2, 2);
  TMemoryStream greyStream;
  grey->SaveBMP(greyStream);
  // 1024 bytes are 256 palette entries of four bytes; the 8 are two rows of two pixels, each
  // padded to four.
  EXPECT_EQ(greyStream.Size(), 54 + 1024 + 8);
  EXPECT_EQ(StreamBytes(greyStream)[10], 0x36);  // pixel offset 1078 = 0x436
  try {
    MakeImage(tfRGB16us3, 1, 1)->SaveBMP(greyStream);
    FAIL();
  } catch (const EglBitmapUnsupportedFormat& e) {
    EXPECT_EQ(e.Message(), "unsupported format: tfRGB16us3");
  }
}

}  // namespace
}  // namespace tsq
