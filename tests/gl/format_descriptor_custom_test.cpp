// The bit-field and colour-table formats the BMP and DDS code makes for layouts outside the table.
#include <gtest/gtest.h>

#include <vector>

#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor_bitfield.h"
#include "gl/format_descriptor_color_table.h"

namespace tsq {
namespace {

// Entry i of the table has red i, so the red that Unmap delivers is the index it read from the
// row.
std::vector<uint32_t> ReadIndices(TbmpColorTableFormat& format, const std::vector<uint8_t>& row, int count) {
  TbmpColorTable table(256);
  for (int i = 0; i < 256; ++i) table[i].r = static_cast<uint8_t>(i);
  format.SetColorTable(table);
  std::vector<uint32_t> indices;
  const uint8_t* read = row.data();
  // Several indices share a byte, so the place within the byte has to survive from one Unmap to
  // the next. The same mapData is therefore passed for the whole row.
  TglMappingData mapData = format.CreateMappingData();
  TglBitmapPixel pixel;
  for (int i = 0; i < count; ++i) {
    format.Unmap(read, pixel, mapData);
    indices.push_back(pixel.data.r);
  }
  // The read pointer may reach the end of the row but must not pass it, even when the last byte is
  // only partly used.
  EXPECT_LE(read - row.data(), static_cast<ptrdiff_t>(row.size()));
  return indices;
}

// The high bits hold the leftmost pixel: 0x3A gives 3 then 10, and 0x1B, which is 00 01 10 11 in
// binary, gives 0, 1, 2, 3. The 1-bit case reads a ninth index to cross into the second byte,
// whose top bit is 0.
TEST(ColorTableFormat, SubByteIndicesStartAtTheHighBits) {
  TbmpColorTableFormat four;
  four.SetCustomValues(tfRGB8ub3, 4, {8, 8, 8, 0}, {0, 8, 16, 0});
  EXPECT_EQ(ReadIndices(four, {0x3A, 0x5F}, 4), (std::vector<uint32_t>{3, 10, 5, 15}));
  TbmpColorTableFormat one;
  one.SetCustomValues(tfLuminance8ub1, 1, {8, 8, 8, 0}, {0, 0, 0, 0});
  EXPECT_EQ(ReadIndices(one, {0x80, 0x01}, 9), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  TbmpColorTableFormat two;
  two.SetCustomValues(tfLuminance8ub1, 2, {8, 8, 8, 0}, {0, 0, 0, 0});
  EXPECT_EQ(ReadIndices(two, {0x1B}, 4), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(ColorTableFormat, IndexBeyondTheTableIsBlack) {
  TbmpColorTableFormat format;
  format.SetCustomValues(tfRGB8ub3, 8, {8, 8, 8, 0}, {0, 8, 16, 0});
  // Two entries make 0 and 1 the valid indices. The row then holds one index inside the table and
  // one, 200, far outside it.
  format.SetColorTable(TbmpColorTable(2, TbmpColorTableEntry{9, 9, 9, 0}));
  const uint8_t row[] = {1, 200};
  const uint8_t* read = row;
  TglMappingData mapData = nullptr;
  TglBitmapPixel pixel;
  format.Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{9, 9, 9, 0}));
  format.Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{0, 0, 0, 0}));
}

// CalcColorTable and Map must use the same precisions and shifts as the source format. Then a
// source byte can be written unchanged as a palette index, and entry n shows the colour that byte
// n stood for.
TEST(ColorTableFormat, TableAndIndicesAgreeForEveryPaletteWriterFormat) {
  for (TglBitmapFormat source : {tfAlpha8ub1, tfLuminance8ub1, tfR3G3B2ub1}) {
    const TFormatDescriptor& d = TFormatDescriptor::Get(source);
    TbmpColorTableFormat format;
    format.SetCustomValues(tfEmpty, 8, d.Precision(), d.Shift());
    format.CalcColorTable();
    ASSERT_EQ(format.ColorTable().size(), 256u);
    for (uint32_t value = 0; value < 256; ++value) {
      // Unpack the source byte, pack it as an index: the index must be the byte itself.
      const uint8_t byte = static_cast<uint8_t>(value);
      const uint8_t* read = &byte;
      TglMappingData mapData = nullptr;
      TglBitmapPixel pixel;
      d.Unmap(read, pixel, mapData);
      uint8_t index = 0, *write = &index;
      format.Map(pixel, write, mapData);
      ASSERT_EQ(index, value) << BitmapFormatName(source);
    }
  }
  TbmpColorTableFormat r3g3b2;
  // Channels are stretched to 8 bits: red 7 of 7 gives 255, green 1 of 7 gives 36.4 and so 36,
  // blue 2 of 3 gives 170.
  r3g3b2.SetCustomValues(tfEmpty, 8, {3, 3, 2, 0}, {5, 2, 0, 0});
  r3g3b2.CalcColorTable();
  const TbmpColorTableEntry& entry = r3g3b2.ColorTable()[0xE6];  // red 7, green 1, blue 2
  EXPECT_EQ(entry.r, 255);
  EXPECT_EQ(entry.g, 36);
  EXPECT_EQ(entry.b, 170);
  TbmpColorTableFormat alpha;
  // With alpha as the one channel, its value goes into the colour as a grey level, and the entry's
  // own alpha stays 0.
  alpha.SetCustomValues(tfEmpty, 8, {0, 0, 0, 8}, {0, 0, 0, 0});
  alpha.CalcColorTable();
  EXPECT_EQ(alpha.ColorTable()[77].g, 77);
  EXPECT_EQ(alpha.ColorTable()[77].a, 0);
}

// Writing and reading have different limits. Map refuses the 4-bit indices that Unmap accepts in
// the tests above, while Unmap refuses 16 and 3 bits.
TEST(ColorTableFormat, OnlyEightBitIndicesAreWritten) {
  TbmpColorTableFormat format;
  format.SetCustomValues(tfEmpty, 4, {8, 8, 8, 0}, {0, 0, 0, 0});
  TglBitmapPixel pixel;
  uint8_t byte = 0, *write = &byte;
  TglMappingData mapData = nullptr;
  try {
    format.Map(pixel, write, mapData);
    FAIL();
  } catch (const EglBitmapUnsupportedFormat& e) {
    EXPECT_EQ(e.Message(), "color table are only supported for 8bit formats");
  }
  format.SetCustomValues(tfEmpty, 16, {8, 8, 8, 0}, {0, 0, 0, 0});
  const uint8_t* read = &byte;
  EXPECT_THROW(format.Unmap(read, pixel, mapData), EglBitmapUnsupportedFormat);
  format.SetCustomValues(tfEmpty, 3, {8, 8, 8, 0}, {0, 0, 0, 0});
  EXPECT_THROW(format.Unmap(read, pixel, mapData), EglBitmapUnsupportedFormat);
}

TEST(BitfieldFormat, MasksGiveShiftsAndPrecisions) {
  TbmpBitfieldFormat format;
  // The shift is the position of a mask's lowest set bit and the precision the number of its bits:
  // 0x07E0 starts at bit 5 and has 6 bits. A zero mask gives 0 for both.
  format.SetCustomValues(16, {0xF800, 0x07E0, 0x001F, 0});
  EXPECT_EQ(format.Shift(), (TglBitmapChannelBytes{11, 5, 0, 0}));
  EXPECT_EQ(format.Precision(), (TglBitmapChannelBytes{5, 6, 5, 0}));
  EXPECT_TRUE(format.MaskMatch(TFormatDescriptor::Get(tfR5G6B5us1).Mask()));
  // Little-endian 0xF801: the top five bits are red 31, the middle six green 0, the low five blue
  // 1. Packing the pixel again must restore both bytes.
  const uint8_t bytes[] = {0x01, 0xF8};
  const uint8_t* read = bytes;
  TglMappingData mapData = nullptr;
  TglBitmapPixel pixel;
  format.Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{31, 0, 1, 0}));
  uint8_t back[2] = {}, *write = back;
  format.Map(pixel, write, mapData);
  EXPECT_EQ(back[0], 0x01);
  EXPECT_EQ(back[1], 0xF8);
}

// Blue starts at bit 32 and alpha at bit 48, so they land in bytes 4 and 6. Shifting in 32 bits
// would lose both.
TEST(BitfieldFormat, SixtyFourBitPixelsKeepTheirHighFields) {
  TbmpBitfieldFormat format;
  format.SetCustomValues(64, {16, 16, 16, 16}, {0, 16, 32, 48});
  TglBitmapPixel pixel;
  pixel.data = {1, 2, 3, 4};
  uint8_t bytes[8] = {}, *write = bytes;
  TglMappingData mapData = nullptr;
  format.Map(pixel, write, mapData);
  EXPECT_EQ(write - bytes, 8);
  EXPECT_EQ(bytes[4], 3);
  EXPECT_EQ(bytes[6], 4);
  const uint8_t* read = bytes;
  TglBitmapPixel back;
  format.Unmap(read, back, mapData);
  EXPECT_EQ(back.data, pixel.data);
}

TEST(BitfieldFormat, OddPixelSizesAreRefused) {
  TbmpBitfieldFormat format;
  // SetCustomValues accepts 24 bits; the refusal comes when a pixel is mapped. Callers thus learn
  // of an unusable size at the first pixel.
  format.SetCustomValues(24, {0xFF0000, 0xFF00, 0xFF, 0});
  TglBitmapPixel pixel;
  uint8_t bytes[8] = {}, *write = bytes;
  TglMappingData mapData = nullptr;
  try {
    format.Map(pixel, write, mapData);
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "invalid pixel size: 24");
  }
}

}  // namespace
}  // namespace tsq
