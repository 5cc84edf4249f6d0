// Bitmaps loaded from the BMP and PNG streams that the image file writers produce, and from
// broken streams.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format.h"
#include "kit/bitmap.h"
#include "kit/picture_format.h"
#include "tests/gl/bitmap_test_util.h"

namespace tsq {
namespace {

// The straight-alpha word the writer's pixel stands for, channels scaled to 8 bits.
uint32_t Expected(const TglBitmapData& data, int64_t index) {
  // Works from the format descriptor alone, so one function predicts the loaded pixel for every
  // format in the suites below. A channel's range is its largest value, and a range of 0 means the
  // format lacks that channel.
  const TglBitmapPixel p = testing_bitmap::PixelAt(data, index);
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  auto scale = [&](int c, uint32_t absent) {
    // Rounds to the nearest 8-bit value: 16 in a channel of range 31 gives 16 * 255 / 31 = 131.6,
    // so 132. The test for a zero range also keeps the division valid.
    return d.Range()[c] ? static_cast<uint32_t>(std::lround(p.data[c] * 255.0 / d.Range()[c])) : absent;
  };
  uint32_t r = scale(0, 0), g = scale(1, 0), b = scale(2, 0);
  // A grey format holds its level in the first channel, which is repeated in the other two.
  if (d.IsGrayscale()) g = b = r;
  if (!d.Range().r && !d.Range().g && !d.Range().b) r = g = b = scale(3, 0);  // alpha only: written as grey
  // Alpha counts only beside a colour channel. Without an alpha channel the pixel is opaque, and
  // so is an alpha-only picture, whose alpha has already become the grey level.
  const uint32_t a = d.Range().r || d.Range().g || d.Range().b ? scale(3, 255) : 255;
  return a << 24 | r << 16 | g << 8 | b;
}

TMemoryStream Written(const TglBitmapData& data, TglBitmapFileType type) {
  TMemoryStream stream;
  const_cast<TglBitmapData&>(data).SaveToStream(stream, type);
  // Writing leaves the position at the end, so the stream is rewound for the reader.
  stream.SetPosition(0);
  return stream;
}

// Loads what the writer of type makes of a 5 x 3 picture of format, and compares every pixel.
void ExpectLoadedAsWritten(TglBitmapFormat format, TglBitmapFileType type) {
  // A width of 5 makes BMP row padding matter: a row of 3-byte pixels takes 15 bytes and is padded
  // to 16. A reader that ignored the padding would shift every row after the first one read.
  const auto data = testing_bitmap::MakeImage(format, 5, 3);
  TMemoryStream stream = Written(*data, type);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  ASSERT_EQ(bitmap.Width(), 5);
  ASSERT_EQ(bitmap.Height(), 3);
  for (int i = 0; i < 15; ++i) {
    // Pixels are numbered row by row, so index 7 is x = 2, y = 1.
    const uint32_t want = Expected(*data, i), got = bitmap.GetPixel(i % 5, i / 5);
    const uint32_t a = want >> 24;
    ASSERT_EQ(got >> 24, a) << "pixel " << i;
    // With alpha 0 the premultiplied store keeps no colour, so only the alpha can be compared.
    if (a == 0) continue;
    // Stored premultiplied: a faint pixel keeps its colour only to within 255 / alpha.
    const int tolerance = a == 255 ? 0 : 255 / int(a) + 1;
    for (int shift = 0; shift < 24; shift += 8) {
      const int w = (want >> shift) & 0xFF, g = (got >> shift) & 0xFF;
      ASSERT_LE(std::abs(w - g), tolerance) << "pixel " << i << " channel shift " << shift;
    }
  }
}

// The suites use this as the test name suffix, so a failing format can be read from the test's
// name. GoogleTest needs these names to be unique within a suite.
std::string FormatName(const ::testing::TestParamInfo<TglBitmapFormat>& info) {
  return std::string(BitmapFormatName(info.param));
}

class BmpFromWriter : public ::testing::TestWithParam<TglBitmapFormat> {};

TEST_P(BmpFromWriter, LoadsEveryPixelAsWritten) { ExpectLoadedAsWritten(GetParam(), ftBMP); }

// Covers three- and four-byte pixels in both channel orders, packed formats with fewer or more
// than 8 bits in a channel, and the grey-only and alpha-only cases that Expected treats
// separately.
INSTANTIATE_TEST_SUITE_P(Formats, BmpFromWriter,
                         ::testing::Values(tfRGB8ub3, tfBGR8ub3, tfRGBA8ub4, tfBGRA8ub4, tfLuminance8ub1, tfAlpha8ub1,
                                           tfR3G3B2ub1, tfR5G6B5us1, tfLuminance8Alpha8ub2, tfRGB10A2ui1,
                                           tfXRGB8ui1),
                         FormatName);

// The PNG writer's grey, grey and alpha, colour and colour and alpha files of 8 and 16 bits all
// become the kit's 8-bit words.
class PngFromWriter : public ::testing::TestWithParam<TglBitmapFormat> {};

TEST_P(PngFromWriter, LoadsEveryPixelAsWritten) { ExpectLoadedAsWritten(GetParam(), ftPNG); }

INSTANTIATE_TEST_SUITE_P(Formats, PngFromWriter,
                         ::testing::Values(tfRGB8ub3, tfRGBA8ub4, tfLuminance8ub1, tfLuminance8Alpha8ub2,
                                           tfLuminance16us1, tfRGBA16us4, tfRGB16us3, tfR5G6B5us1),
                         FormatName);

// Compares alpha alone and exactly, with no tolerance for colour lost in the premultiplied store.
TEST(BitmapStream, PngFromTheWriterKeepsAlpha) {
  const auto data = testing_bitmap::MakeImage(tfRGBA8ub4, 4, 2);
  TMemoryStream stream = Written(*data, ftPNG);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bitmap.GetPixel(i % 4, i / 4) >> 24, Expected(*data, i) >> 24) << i;
}

TEST(BitmapStream, TopDownRowsAndFourBitPalettes) {
  // 2 x 2, 4 bits, top-down (negative height), palette black, red; rows "01" and "10".
  std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                              40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0xFF, 0,
                              0x01, 0, 0, 0, 0x10, 0, 0, 0};
  TMemoryStream stream;
  stream.WriteBuffer(bmp.data(), static_cast<int64_t>(bmp.size()));
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  // The first stored row "01" has to be the upper one: black, then red. Read bottom-up, the rows
  // would change places and red would appear at (0, 0).
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFF000000u);
}

TEST(BitmapStream, EveryTruncationAndBadHeaderIsRefusedCleanly) {
  const auto data = testing_bitmap::MakeImage(tfRGBA8ub4, 3, 2);
  TMemoryStream full = Written(*data, ftBMP);
  std::vector<uint8_t> bytes(static_cast<size_t>(full.Size()));
  full.ReadBuffer(bytes.data(), full.Size());
  // Tries every proper prefix, from the empty stream to the file less its last byte, so the cuts
  // fall inside the headers as well as inside the pixel data.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(cut));
    stream.SetPosition(0);
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic) << "cut at " << cut;
    // A refused load also puts the stream back where it started, so the caller can still read it
    // from there.
    EXPECT_EQ(stream.Position(), 0) << "cut at " << cut;
  }
  struct Patch {
    size_t at;
    std::vector<uint8_t> value;
  };
  // Each patch overwrites one header field of an otherwise valid file. The width asks for far more
  // pixels than the stream holds, and the height -2^31 has no positive counterpart in 32 bits, so
  // it cannot simply be negated.
  for (const Patch& patch : std::vector<Patch>{{18, {0xFF, 0xFF, 0, 0}},   // width 65535
                                               {22, {0, 0, 0, 0x80}},      // height -2^31
                                               {14, {0xFF, 0, 0, 0}},      // info header size
                                               {28, {7, 0}},               // bit count
                                               {30, {1, 0, 0, 0}}}) {      // RLE
    // Starts from the intact bytes each time, so a refusal is due to this patch alone.
    std::vector<uint8_t> bad = bytes;
    std::copy(patch.value.begin(), patch.value.end(), bad.begin() + patch.at);
    TMemoryStream stream;
    stream.WriteBuffer(bad.data(), static_cast<int64_t>(bad.size()));
    stream.SetPosition(0);
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic) << "patch at " << patch.at;
  }
}

TEST(PictureFormats, FoundByExtensionInAnyCaseAndReplacedByALaterRegistration) {
  // Lookup ignores case and accepts the extension with or without its leading dot.
  ASSERT_TRUE(FindPictureFormat("BMP"));
  EXPECT_EQ(FindPictureFormat(".png")->Extension, "png");
  EXPECT_FALSE(FindPictureFormat("xyz"));

  int made = 0;
  // The two factories add different amounts to made, so the total tells which one ran: 10 means
  // the second ran once and the first not at all. Both hold a reference to this local, so the
  // registration has to be removed before the test ends.
  RegisterPictureFormat("XYZ", "first", [&] { ++made; return std::make_unique<TBitmap>(); });
  RegisterPictureFormat("xyz", "second", [&] { made += 10; return std::make_unique<TBitmap>(); });
  EXPECT_EQ(FindPictureFormat("xyz")->Description, "second");
  const auto data = testing_bitmap::MakeImage(tfRGB8ub3, 2, 2);
  TMemoryStream stream = Written(*data, ftBMP);
  // The directory has a dot of its own; the extension still comes from the file name, and its
  // upper case matches the lower-case registration.
  const std::unique_ptr<TGraphic> picture = LoadPicture("/tmp/some.dir/picture.XYZ", stream);
  EXPECT_EQ(made, 10);
  EXPECT_EQ(picture->GetWidth(), 2);
  UnregisterPictureFormat("xyz");
  // Nothing is found after one removal, so the second registration replaced the first instead of
  // hiding it.
  EXPECT_FALSE(FindPictureFormat("xyz"));
  // Rewound so that the refusals below come from the names and not from a stream already read to
  // its end.
  stream.SetPosition(0);
  EXPECT_THROW(LoadPicture("picture.xyz", stream), EInvalidGraphic);
  // The stream holds a good BMP, but ".bmp" belongs to the directory here and the file itself has
  // no extension.
  EXPECT_THROW(LoadPicture("some.bmp/picture", stream), EInvalidGraphic);
}

}  // namespace
}  // namespace tsq
