/*
 * Builds small TGA files in memory, decodes them with TglBitmapData::LoadTga and compares the
 * format, the pixel bytes and the stream position. TgaBytes puts a header in front of a body,
 * WriteBytes fills the stream, and Pixels flattens what was decoded. Loading has three outcomes
 * here: true for a decoded picture, false for a file of another kind, and an exception for a file
 * it cannot decode. In each of them the tests that look at the stream expect it back at position
 * 0. The last test goes the other way and checks the bytes SaveTGA writes.
 */
#include "gl/tga_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "bitmap_test_util.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;
using testing_bitmap::WriteBytes;

// The header is 18 bytes, followed by idLength zero bytes and then the body. The body is not
// checked against width, height and bits, so a test can claim any size over any data.
std::vector<uint8_t> TgaBytes(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                              const std::vector<uint8_t>& body, uint8_t idLength = 0) {
  TglHeaderWriter w;
  w.U8(idLength);
  w.U8(0);
  w.U8(imageType);
  w.Zeros(5);
  w.U16(0);
  w.U16(0);
  w.U16(width);
  w.U16(height);
  w.U8(bits);
  w.U8(descriptor);
  w.Zeros(idLength);
  w.Bytes(body.data(), body.size());
  return w.Data();
}

std::vector<uint8_t> Pixels(const TglBitmapData& data) {
  return std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize());
}

TEST(TgaFile, RowOrderFollowsTheDescriptorAndTheStreamIsRewound) {
  const std::vector<uint8_t> rows = {1, 1, 1, 1, 2, 2, 2, 2};  // 1 x 2 pixels, 32 bits
  TMemoryStream stream;
  // In the descriptor 0x20 means top to bottom and the low four bits count alpha bits. The three
  // id bytes must be skipped, or the pixels would start with 0, 0, 0.
  WriteBytes(stream, TgaBytes(2, 1, 2, 32, 0x28, rows, 3));
  TglBitmapData data;
  ASSERT_TRUE(data.LoadTga(stream));
  EXPECT_EQ(data.Format(), tfARGB8ui1);
  EXPECT_EQ(Pixels(data), rows);
  EXPECT_EQ(stream.Position(), 0);

  // Without 0x20 the first stored row is the bottom one, so the ones come out last.
  WriteBytes(stream, TgaBytes(2, 1, 2, 32, 0x08, rows));
  ASSERT_TRUE(data.LoadTga(stream));
  EXPECT_EQ(Pixels(data), (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));

  WriteBytes(stream, TgaBytes(3, 3, 1, 8, 0x30, {1, 2, 3}));  // right to left
  ASSERT_TRUE(data.LoadTga(stream));
  EXPECT_EQ(data.Format(), tfLuminance8ub1);
  EXPECT_EQ(Pixels(data), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(TgaFile, RunLengthPacketsCrossRowsAndOverlongOnesAreCut) {
  // 3 x 2 grey, top to bottom: a run of 2, a raw packet of 3 over the row end, a run claiming 100.
  const std::vector<uint8_t> body = {0x81, 7, 0x02, 1, 2, 3, 0xE3, 9, 0xEE, 0xEE};
  TMemoryStream stream;
  // The low seven bits of a packet byte plus one are its count: 0x81 repeats 7 twice, 0x02 copies
  // 1, 2, 3, and 0xE3 claims 100 pixels where one is left, so a single 9 is taken.
  WriteBytes(stream, TgaBytes(11, 3, 2, 8, 0x20, body));
  TglBitmapData data;
  ASSERT_TRUE(data.LoadTga(stream));
  EXPECT_EQ(Pixels(data), (std::vector<uint8_t>{7, 7, 1, 2, 3, 9}));

  // 16-bit true colour with one alpha bit, bottom to top.
  const std::vector<uint8_t> colour = {0x81, 0x00, 0x80, 0x01, 0x1F, 0x00, 0xE0, 0x03};
  // The run gives 0x8000 twice for the bottom row, the raw packet 0x001F and 0x03E0 for the top
  // row, which therefore comes first in memory.
  WriteBytes(stream, TgaBytes(10, 2, 2, 16, 0x01, colour));
  ASSERT_TRUE(data.LoadTga(stream));
  EXPECT_EQ(data.Format(), tfA1RGB5us1);
  EXPECT_EQ(Pixels(data), (std::vector<uint8_t>{0x1F, 0x00, 0xE0, 0x03, 0x00, 0x80, 0x00, 0x80}));
}

TEST(TgaFile, OtherKindsAreNotTakenOrRefused) {
  TMemoryStream stream;
  std::vector<uint8_t> mapped = TgaBytes(1, 1, 1, 8, 0, {0});
  mapped[1] = 1;  // colour-mapped
  WriteBytes(stream, mapped);
  TglBitmapData data;
  EXPECT_FALSE(data.LoadTga(stream));
  EXPECT_EQ(stream.Position(), 0);
  // Uncompressed grey is a kind the loader takes, but not with 24 bits, so this raises instead of
  // returning false.
  WriteBytes(stream, TgaBytes(3, 1, 1, 24, 0, {0, 0, 0}));
  try {
    data.LoadTga(stream);
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "LoadTga - unsupported format");
  }
  EXPECT_EQ(stream.Position(), 0);
}

TEST(TgaFile, LyingAndTruncatedDataFailCleanly) {
  const std::vector<std::vector<uint8_t>> files = {
      TgaBytes(2, 65535, 65535, 32, 0x08, {1, 2, 3, 4}),
      TgaBytes(10, 65535, 65535, 32, 0x08, {0xFF, 1, 2, 3, 4}),
      TgaBytes(11, 4, 4, 8, 0, {0x83, 1, 0x05, 1, 2}),  // packets end early
      TgaBytes(3, 4, 4, 8, 0, {1, 2, 3}),
      TgaBytes(3, 0, 4, 8, 0, {}),
      TgaBytes(2, 1, 1, 24, 0, {}, 200),  // image id longer than the file
  };
  for (const auto& file : files) {
    TMemoryStream stream;
    WriteBytes(stream, file);
    TglBitmapData data;
    EXPECT_THROW(data.LoadTga(stream), Exception);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(data.Data(), nullptr);
  }
}

// 4 MB of run packets describe 16385 x 16385 grey pixels, one more row and column than the
// widest picture decoded: the reader refuses before allocating a quarter gigabyte.
TEST(TgaFile, ARunLengthPictureAboveThePixelLimitIsRefused) {
  const uint16_t side = 16385;
  // Rounded up, since each packet holds 128 pixels: 268468225 pixels need 2097409 packets. The
  // picture data is complete, so only the size can be the reason for the refusal.
  const int64_t packets = (int64_t{side} * side + 127) / 128;
  std::vector<uint8_t> body;
  body.reserve(static_cast<size_t>(2 * packets));
  for (int64_t i = 0; i < packets; ++i) body.insert(body.end(), {0xFF, 0x40});
  TMemoryStream stream;
  WriteBytes(stream, TgaBytes(11, side, side, 8, 0, body));
  TglBitmapData data;
  try {
    data.LoadTga(stream);
    FAIL() << "a picture of " << data.GetWidth() << " x " << data.GetHeight() << " was decoded";
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "picture too large: 16385 x 16385 x 1 bytes, more than 16384 pixels a side");
  }
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(data.Data(), nullptr);
}

TEST(TgaFile, WriterStoresTopDownUncompressedAndConvertsRedFirstFormats) {
  auto rgb = MakeImage(tfRGB8ub3, 2, 2);
  TMemoryStream stream;
  rgb->SaveTGA(stream);
  std::vector<uint8_t> bytes = StreamBytes(stream);
  // 18 header bytes and 2 x 2 pixels of 3 bytes.
  ASSERT_EQ(bytes.size(), 18u + 12);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[16], 24);
  EXPECT_EQ(bytes[17], 0x20);
  EXPECT_EQ(bytes[18], rgb->Data()[2]);  // blue first
  stream.SetPosition(0);
  TglBitmapData loaded;
  ASSERT_TRUE(loaded.LoadTga(stream));
  EXPECT_EQ(loaded.Format(), tfBGR8ub3);
  testing_bitmap::ExpectSamePixels(*rgb, loaded, "RGB8 as TGA");

  auto alpha = MakeImage(tfAlpha8ub1, 1, 1);
  TMemoryStream alphaStream;
  alpha->SaveTGA(alphaStream);
  bytes = StreamBytes(alphaStream);
  EXPECT_EQ(bytes[2], 3);
  // Alpha alone is stored as a grey picture (type 3) whose descriptor declares 8 alpha bits.
  EXPECT_EQ(bytes[17], 0x28);
  EXPECT_THROW(MakeImage(tfRGB5A1us1, 1, 1)->SaveTGA(alphaStream), EglBitmapUnsupportedFormat);
}

}  // namespace
}  // namespace tsq
