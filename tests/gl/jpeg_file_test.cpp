#include "gl/jpeg_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "exception_message.h"
#include "gl/bitmap_format_exceptions.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/hostile_pictures.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;
using testing_bitmap::WriteBytes;

// Where the entropy-coded data starts: just after the start-of-scan segment.
size_t ScanDataStart(const std::vector<uint8_t>& jpeg) {
  for (size_t i = 2; i + 3 < jpeg.size();) {
    const size_t length = size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    if (jpeg[i + 1] == 0xDA) return i + 2 + length;
    i += 2 + length;
  }
  return 0;
}

// A picture is only what its data holds: the rows libjpeg makes up once the data stops short are
// no picture, whether the data runs into a marker or into the end of the file.
TEST(JpegFile, DataThatStopsShortIsNoPicture) {
  TMemoryStream saved;
  MakeImage(tfRGB8ub3, 64, 64)->SaveToStream(saved, ftJPEG);
  const std::vector<uint8_t> whole = StreamBytes(saved);
  const size_t scan = ScanDataStart(whole);
  ASSERT_GT(scan, 0u);
  const size_t cut = scan + (whole.size() - scan) / 4;
  std::vector<uint8_t> endMarker(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  endMarker.insert(endMarker.end(), {0xFF, 0xD9});
  std::vector<uint8_t> otherMarker = endMarker;
  otherMarker.back() = 0xDD;  // a restart interval segment follows
  otherMarker.insert(otherMarker.end(), {0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9});
  const std::vector<uint8_t> fileEnd(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"end of image marker", endMarker}, {"other marker", otherMarker}, {"end of file", fileEnd}};
  for (const auto& [what, bytes] : cases) {
    TMemoryStream stream;
    WriteBytes(stream, bytes);
    TglBitmapData data;
    EXPECT_FALSE(data.LoadJPEG(stream)) << what;
    EXPECT_EQ(stream.Position(), 0) << what;
  }
  TMemoryStream intact;
  WriteBytes(intact, whole);
  TglBitmapData data;
  ASSERT_TRUE(data.LoadJPEG(intact));
  EXPECT_EQ(data.GetWidth(), 64);
}

// Every scan is a pass over all blocks of the picture, however few bytes it holds: 5,000 empty
// scans of a 4096 x 4096 picture in 233 KB took ten seconds. A file with more scans than any
// encoder writes is refused, with a message that says why, once the scan beyond the limit starts.
TEST(JpegFile, MoreScansThanAnyEncoderWritesAreRefused) {
  const struct {
    int side, scans;
    const char* error;  // nullptr: loads
  } cases[] = {
      {1024, 300, nullptr},
      {1024, 301, "too many JPEG scans: more than 300"},
      {4096, 5000, "too many JPEG scans: more than 300"},
  };
  for (const auto& c : cases) {
    TMemoryStream stream;
    WriteBytes(stream, test::ManyScanJpeg(c.side, c.scans));
    TglBitmapData data;
    if (!c.error) {
      ASSERT_TRUE(data.LoadJPEG(stream)) << c.scans;
      EXPECT_EQ(data.Format(), tfLuminance8ub1);
      EXPECT_EQ(data.GetWidth(), c.side);
      const uint8_t* pixels = data.Data();
      EXPECT_TRUE(std::all_of(pixels, pixels + data.DataSize(), [](uint8_t p) { return p == 128; }));
      continue;
    }
    EXPECT_EQ(MessageOf<EglBitmap>([&] { data.LoadFromStream(stream); }), c.error) << c.scans;
    EXPECT_EQ(stream.Position(), 0) << c.scans;
    EXPECT_EQ(data.Data(), nullptr) << c.scans;
  }
}

// A progressive file is decoded from its coefficients, which libjpeg keeps for the whole picture:
// 2 bytes a sample. A 16384 x 16384 grey picture (256 MiB, within the limits) needs 512 MiB of
// them, and loads as a grey texture would take it.
TEST(JpegFile, AProgressiveGreyPictureAtTheSideLimitLoads) {
  TMemoryStream stream;
  WriteBytes(stream, test::ManyScanJpeg(16384, 2));
  TglBitmapData data;
  data.SetConversionTarget(tfLuminance8ub1);
  data.LoadFromStream(stream);
  EXPECT_EQ(data.Format(), tfLuminance8ub1);
  EXPECT_EQ(data.GetWidth(), 16384);
  EXPECT_EQ(data.GetHeight(), 16384);
  EXPECT_EQ(data.Data()[0], 128);
  EXPECT_EQ(data.Data()[data.DataSize() - 1], 128);
}

// At its peak a progressive load holds the coefficients (twice a grey picture) and the picture
// once: the picture's rows are allocated whole, once the file was read, rather than grown and
// copied. Three times the picture and what libjpeg needs for a few rows is all the room it gets.
TEST(JpegFile, AProgressiveLoadPeaksAtItsCoefficientsAndThePicture) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators keep freed memory mapped";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kSide = 12000;
  constexpr int64_t kDecoded = int64_t{kSide} * kSide;
  constexpr int64_t kRowsOfWork = int64_t{8} << 20;
  auto load = [&] {
    TMemoryStream stream;
    WriteBytes(stream, test::ManyScanJpeg(kSide, 2));
    test::ExitLoadedWithin(3 * kDecoded + kRowsOfWork, [&] {
      TglBitmapData data;
      data.SetConversionTarget(tfLuminance8ub1);
      data.LoadFromStream(stream);
      if (data.DataSize() != kDecoded) throw Exception("not the whole picture");
    });
  };
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tsq
