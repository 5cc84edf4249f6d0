/*
 * Checks the raw bitmap format from both sides: the bytes SaveRAW writes for a small picture, and
 * what LoadRAW makes of hand-built files. RawBytes builds those files from fields that may
 * contradict each other, with zeros as pixels. Data without the signature gives false and a
 * rewound stream, a consistent file loads, and a file with the signature but impossible fields
 * throws and loads nothing.
 */
#include "gl/raw_file.h"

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

TEST(RawFile, HeaderIsThirtyOneBytesAsDescribed) {
  auto image = MakeImage(tfRGB5A1us1, 3, 2);
  TMemoryStream stream;
  image->SaveRAW(stream);
  const std::vector<uint8_t> bytes = StreamBytes(stream);
  // The integers are 32-bit little-endian: width 3, height 2, size 3 * 2 * 2 = 12, 16 bits a
  // pixel. Four precisions and four shifts follow, so the header takes 6 + 1 + 16 + 8 = 31 bytes.
  const std::vector<uint8_t> header = {5, 'g', 'l', 'B', 'M', 'P', 1, 3, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0,
                                       16, 0, 0, 0, 5, 5, 5, 1, 11, 6, 1, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 31), header);
  EXPECT_EQ(bytes.size(), 31u + 12);
}

// Nothing is checked or derived here, so size can disagree with the dimension or with bodyBytes.
// precisionShift must hold at least 8 bytes, because exactly 8 are copied.
std::vector<uint8_t> RawBytes(int32_t width, int32_t height, int32_t size, int32_t bits,
                              std::vector<uint8_t> precisionShift, size_t bodyBytes) {
  TglHeaderWriter w;
  w.U8(5);
  w.Bytes("glBMP", 5);
  w.U8(7);  // any version is read
  w.I32(width);
  w.I32(height);
  w.I32(size);
  w.I32(bits);
  w.Bytes(precisionShift.data(), 8);
  w.Zeros(bodyBytes);
  return w.Data();
}

TEST(RawFile, OtherDataIsNotTakenAndBadHeadersFail) {
  TglBitmapData data;
  TMemoryStream stream;
  // The length byte is 4 instead of 5, which already makes this foreign data.
  WriteBytes(stream, {4, 'g', 'l', 'B', 'M'});
  EXPECT_FALSE(data.LoadRAW(stream));
  EXPECT_EQ(stream.Position(), 0);

  const std::vector<uint8_t> rgb = {8, 8, 8, 0, 0, 8, 16, 0};
  WriteBytes(stream, RawBytes(2, 2, 12, 24, rgb, 12));
  ASSERT_TRUE(data.LoadRAW(stream));
  EXPECT_EQ(data.Format(), tfRGB8ub3);

  // The signature and sizes are right, but no format has 7-bit channels at these shifts, so this
  // throws rather than returning false.
  WriteBytes(stream, RawBytes(2, 2, 12, 24, {7, 7, 7, 0, 0, 8, 16, 0}, 12));
  try {
    data.LoadRAW(stream);
    FAIL();
  } catch (const EglBitmapUnsupportedFormat& e) {
    EXPECT_EQ(e.Message(), "no supported format found");
  }
  const std::vector<std::vector<uint8_t>> lies = {
      RawBytes(2, 2, 0x7FFFFFFF, 24, rgb, 12),  // more than the stream holds
      RawBytes(2, 2, 4, 24, rgb, 12),           // less than the dimension needs
      RawBytes(2, 2, 12, 24, rgb, 5),           // truncated pixels
      RawBytes(70000, 1, 210000, 24, rgb, 210000),
      RawBytes(-5, 1, 3, 24, rgb, 3),
      // No width or no height: a picture no texture can be made of, whatever its size says.
      RawBytes(-1, 64, 192, 24, rgb, 192),
      RawBytes(64, -1, 192, 24, rgb, 192),
      RawBytes(0, 64, 0, 24, rgb, 0),
      RawBytes(64, 0, 0, 24, rgb, 0),
      RawBytes(-1, -1, 3, 24, rgb, 3),
  };
  for (const auto& file : lies) {
    WriteBytes(stream, file);
    // A fresh object for each file, so that a null Data() proves this load left nothing behind.
    TglBitmapData fresh;
    EXPECT_THROW(fresh.LoadRAW(stream), EglBitmap);
    EXPECT_EQ(fresh.Data(), nullptr);
  }
  // The earlier load that found no format must not have disturbed the picture already in data.
  EXPECT_EQ(data.Format(), tfRGB8ub3);
}

TEST(RawFile, APictureWithoutWidthOrHeightIsRefusedWithItsDimension) {
  TMemoryStream stream;
  WriteBytes(stream, RawBytes(-1, 64, 192, 24, {8, 8, 8, 0, 0, 8, 16, 0}, 192));
  TglBitmapData data;
  try {
    data.LoadRAW(stream);
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "LoadRAW - invalid dimension: -1 x 64");
  }
  EXPECT_EQ(stream.Position(), 0);
}

}  // namespace
}  // namespace tsq
