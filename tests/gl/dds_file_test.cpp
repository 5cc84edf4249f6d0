/*
 * Builds small DDS files in memory and checks what LoadDDS makes of them, then checks the header
 * that SaveDDS writes. DdsFixture holds the header fields; a test changes a few of them, turns the
 * fixture into bytes, writes these to a stream and loads it. The tests tell three answers apart:
 * success, a false return with the stream back at its start for an unusable header, and an
 * exception for an image that the header describes but that cannot be read.
 */
#include "gl/dds_file.h"

#include <gtest/gtest.h>

#include <cstring>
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

// The defaults describe one pixel of 32 bits with 8-bit red, green and blue masks. The body starts
// empty, so a test that expects a successful load has to supply the pixels.
struct DdsFixture {
  uint32_t size = 124, flags = 0x1007, width = 1, height = 1;
  uint32_t pfFlags = 0x40;
  const char* fourCC = "\0\0\0\0";
  uint32_t bitCount = 32;
  uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0};
  uint32_t caps2 = 0;
  std::vector<uint8_t> body;

  // Four bytes of magic and 124 of header put the pixels at byte 128. The header adds up as 16 +
  // 56 + 32 + 8 + 12 = 124, so a field added or dropped here shifts all that follows. Height goes
  // before width.
  std::vector<uint8_t> Bytes() const {
    TglHeaderWriter w;
    w.Bytes("DDS ", 4);
    w.U32(size);
    w.U32(flags);
    w.U32(height);
    w.U32(width);
    w.Zeros(3 * 4 + 11 * 4);
    w.U32(32);
    w.U32(pfFlags);
    // Copies four bytes whatever they are, so fourCC must point to at least four characters, and a
    // zero among them does not end it.
    w.Bytes(fourCC, 4);
    w.U32(bitCount);
    for (uint32_t m : masks) w.U32(m);
    w.U32(0x1000);
    w.U32(caps2);
    w.Zeros(3 * 4);
    w.Bytes(body.data(), body.size());
    return w.Data();
  }
};

std::vector<uint8_t> Pixels(const TglBitmapData& data) {
  return std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize());
}

// An 8 x 4 image is two 4 x 4 blocks of 8 bytes, 16 in all. The last 8 bytes of the body must stay
// unread, which the final position of 144 proves.
TEST(DdsFile, ReadsBlockDataOfTheTopLevelImage) {
  DdsFixture f;
  f.width = 8;
  f.height = 4;
  f.pfFlags = 0x4;
  f.fourCC = "DXT1";
  for (int i = 0; i < 24; ++i) f.body.push_back(static_cast<uint8_t>(i));  // 16 bytes + a mipmap level
  TMemoryStream stream;
  WriteBytes(stream, f.Bytes());
  TglBitmapData data;
  ASSERT_TRUE(data.LoadDDS(stream));
  EXPECT_EQ(data.Format(), tfS3tcDtx1RGBA);
  EXPECT_EQ(Pixels(data), std::vector<uint8_t>(f.body.begin(), f.body.begin() + 16));
  EXPECT_EQ(stream.Position(), 128 + 16);
}

TEST(DdsFile, MasksFindTheirFormatOrAreUnpackedByBitFields) {
  DdsFixture f;
  f.width = 2;
  f.body = {1, 2, 3, 4, 5, 6, 7, 8};
  TMemoryStream stream;
  WriteBytes(stream, f.Bytes());
  TglBitmapData data;
  ASSERT_TRUE(data.LoadDDS(stream));
  EXPECT_EQ(data.Format(), tfXRGB8ui1);
  EXPECT_EQ(Pixels(data), f.body);

  // Green and blue keep the fixture's default masks, 0xFF00 and 0xFF. The luminance-alpha format
  // can be found only if flag 0x20000 makes the red mask count for all three colours.
  DdsFixture grey;
  grey.pfFlags = 0x20000 | 0x1;
  grey.bitCount = 16;
  grey.masks[0] = 0xFF;
  grey.masks[3] = 0xFF00;
  grey.body = {9, 200};
  WriteBytes(stream, grey.Bytes());
  ASSERT_TRUE(data.LoadDDS(stream));
  EXPECT_EQ(data.Format(), tfLuminance8Alpha8ub2);

  DdsFixture odd;  // 6, 4, 4 bits of a 16-bit pixel: no format has them
  odd.bitCount = 16;
  odd.masks[0] = 0x3F00;
  odd.masks[1] = 0xF0;
  odd.masks[2] = 0x0F;
  // Read as little-endian this is 0x3FFF: red 63 of 63, green 15 of 15, blue 15 of 15. Full fields
  // become 255 in the 8-bit format that the loader unpacks to.
  odd.body = {0xFF, 0x3F};
  WriteBytes(stream, odd.Bytes());
  ASSERT_TRUE(data.LoadDDS(stream));
  EXPECT_EQ(data.Format(), tfRGB8ub3);
  EXPECT_EQ(Pixels(data), (std::vector<uint8_t>{255, 255, 255}));
}

// 32-bit masks have a channel range that wraps to 0, like the compressed formats' ranges: such
// pixels must never be taken for block data.
TEST(DdsFile, WideMasksNeverLoadAsACompressedFormat) {
  DdsFixture l32;
  l32.pfFlags = 0x20000;
  l32.bitCount = 32;
  l32.masks[0] = 0xFFFFFFFF;
  l32.masks[1] = l32.masks[2] = 0;
  DdsFixture allOnes;
  allOnes.pfFlags = 0x40 | 0x1;
  allOnes.bitCount = 32;
  for (uint32_t& mask : allOnes.masks) mask = 0xFFFFFFFF;
  for (DdsFixture* f : {&l32, &allOnes}) {
    f->width = 2;
    f->body = {1, 2, 3, 4, 5, 6, 7, 8};
    TMemoryStream stream;
    WriteBytes(stream, f->Bytes());
    TglBitmapData data;
    // Two outcomes pass: an uncompressed format, or a refusal with exactly this message. A block
    // format or another message fails.
    try {
      if (data.LoadDDS(stream)) {
        EXPECT_FALSE(data.GetFormatDescriptor().IsCompressed()) << BitmapFormatName(data.Format());
      }
    } catch (const EglBitmap& e) {
      EXPECT_EQ(e.Message(), "LoadDDS - unsupported Pixelformat found.");
    }
  }
}

TEST(DdsFile, RefusesWhatItCannotRead) {
  DdsFixture cube;
  cube.caps2 = 0x200;
  DdsFixture fourCC;
  fourCC.pfFlags = 0x4;
  fourCC.fourCC = "ATI2";
  DdsFixture none;
  none.pfFlags = 0x8;
  // Pixels of no bits need no data at all: refused before a buffer for 16000 x 16000 pixels (within
  // the pixel limit, so the size check does not refuse them first) is asked for (checked below).
  DdsFixture noBits;
  noBits.width = noBits.height = 16000;
  noBits.pfFlags = 0x41;
  noBits.bitCount = 0;
  // Red and blue share the low 16 bits, green and alpha the high ones. The message expected below
  // has the same form as the one the bit-field format raises for a pixel size it cannot handle.
  noBits.masks[0] = 0xFFFF, noBits.masks[1] = 0xFFFF0000, noBits.masks[2] = 0xFFFF, noBits.masks[3] = 0xFFFF0000;
  DdsFixture noBitsTable = noBits;  // masks of a table format
  noBitsTable.masks[0] = 0xFF0000, noBitsTable.masks[1] = 0xFF00, noBitsTable.masks[2] = 0xFF, noBitsTable.masks[3] = 0;
  noBitsTable.pfFlags = 0x40;
  // The messages also pin the order of the checks: the cube case has no pixel data either, yet the
  // cube map must be what is reported.
  const std::pair<DdsFixture, const char*> cases[] = {
      {cube, "LoadDDS - CubeMaps are not supported"},
      {fourCC, "LoadDDS - unsupported Pixelformat found."},
      {none, "LoadDDS - unsupported Pixelformat found."},
      {noBits, "invalid pixel size: 0"},
      {noBitsTable, "LoadDDS - unsupported Pixelformat found."},
  };
  for (const auto& [fixture, message] : cases) {
    TMemoryStream stream;
    WriteBytes(stream, fixture.Bytes());
    TglBitmapData data;
    test::ResetLargestArrayAllocation();
    try {
      data.LoadDDS(stream);
      ADD_FAILURE() << message;
    } catch (const EglBitmap& e) {
      EXPECT_EQ(e.Message(), message);
    }
    // At 3 bytes a pixel, 16000 x 16000 pixels would take 768000000 bytes, far above this limit of
    // 1048576.
    EXPECT_LT(test::LargestArrayAllocation(), 1u << 20) << message;
  }
  DdsFixture badSize;
  badSize.size = 100;
  DdsFixture badFlags;
  badFlags.flags = 0x1006;
  // A wrong header size, or flags without bit 0 (0x1006 instead of 0x1007), gives false and not an
  // exception.
  for (const DdsFixture* f : {&badSize, &badFlags}) {
    TMemoryStream stream;
    WriteBytes(stream, f->Bytes());
    TglBitmapData data;
    EXPECT_FALSE(data.LoadDDS(stream));
    EXPECT_EQ(stream.Position(), 0);
  }
}

TEST(DdsFile, LyingAndTruncatedHeadersFailCleanly) {
  DdsFixture huge;
  // Claims 65535 x 65535 pixels of 4 bytes, which is 17179344900 bytes, while 16 are present.
  huge.width = huge.height = 65535;
  huge.body.assign(16, 0);
  DdsFixture tooWide;
  tooWide.width = 0x10000;
  DdsFixture zero;
  zero.width = 0;
  DdsFixture dxt;
  // 1024 x 1024 blocks of 16 bytes make 16777216 bytes; the body has 100.
  dxt.width = dxt.height = 4096;
  dxt.pfFlags = 0x4;
  dxt.fourCC = "DXT5";
  dxt.body.assign(100, 0);
  DdsFixture odd;
  // All 3 bytes of this pixel are present, so the layout is what fails: a 6-bit red in a 24-bit
  // pixel.
  odd.bitCount = 24;
  odd.masks[0] = 0x3F0000;
  odd.body.assign(3, 0);
  std::vector<std::vector<uint8_t>> files;
  for (const DdsFixture* f : {&huge, &tooWide, &zero, &dxt, &odd}) files.push_back(f->Bytes());
  for (const auto& file : files) {
    TMemoryStream stream;
    WriteBytes(stream, file);
    TglBitmapData data;
    EXPECT_THROW(data.LoadDDS(stream), Exception);
    EXPECT_EQ(data.Data(), nullptr);
  }
  // A cut inside the 128-byte header gives false and a rewound stream, whereas the missing pixel
  // data above throws.
  std::vector<uint8_t> truncated = DdsFixture().Bytes();
  truncated.resize(60);
  TMemoryStream stream;
  WriteBytes(stream, truncated);
  TglBitmapData data;
  EXPECT_FALSE(data.LoadDDS(stream));
  EXPECT_EQ(stream.Position(), 0);
}

TEST(DdsFile, WriterHeaderDescribesTheFormat) {
  struct Case {
    TglBitmapFormat format;
    uint32_t pfFlags;
    const char* fourCC;
    uint32_t bitCount, redMask, alphaMask;
  };
  const Case cases[] = {
      {tfS3tcDtx3RGBA, 0x4, "DXT3", 0, 0, 0},
      {tfAlpha8ub1, 0x2 | 0x1, "\0\0\0\0", 8, 0, 0xFF},
      {tfLuminance16us1, 0x20000, "\0\0\0\0", 16, 0xFFFF, 0},
      {tfARGB8ui1, 0x40 | 0x1, "\0\0\0\0", 32, 0xFF0000, 0xFF000000},
  };
  for (const Case& c : cases) {
    auto image = MakeImage(c.format, 4, 4);
    TMemoryStream stream;
    image->SaveDDS(stream);
    const std::vector<uint8_t> bytes = StreamBytes(stream);
    ASSERT_EQ(bytes.size(), 128u + image->DataSize()) << BitmapFormatName(c.format);
    TglHeaderReader r(bytes.data() + 4, 124);
    EXPECT_EQ(r.U32(), 124u);
    EXPECT_EQ(r.U32(), 0x1007u);
    // The pixel format block starts at byte 76. Without its own size field 28 bytes remain: flags,
    // fourCC, bit count and four masks.
    TglHeaderReader pf(bytes.data() + 4 + 72 + 4, 28);
    EXPECT_EQ(pf.U32(), c.pfFlags) << BitmapFormatName(c.format);
    EXPECT_EQ(std::memcmp(bytes.data() + 4 + 72 + 8, c.fourCC, 4), 0);
    // Steps over the fourCC, which was compared as raw bytes.
    pf.U32();
    EXPECT_EQ(pf.U32(), c.bitCount);
    EXPECT_EQ(pf.U32(), c.redMask);
    pf.U32();
    pf.U32();
    EXPECT_EQ(pf.U32(), c.alphaMask);
  }
  TMemoryStream stream;
  // Both formats have a channel above bit 31, such as the red of tfBGR16us3 at bits 32 to 47,
  // which a 32-bit mask field of the header cannot hold.
  EXPECT_THROW(MakeImage(tfBGR16us3, 1, 1)->SaveDDS(stream), EglBitmapUnsupportedFormat);
  EXPECT_THROW(MakeImage(tfRGBA16us4, 1, 1)->SaveDDS(stream), EglBitmapUnsupportedFormat);
}

}  // namespace
}  // namespace tsq
