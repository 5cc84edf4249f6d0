#include "gl/jpeg_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bitmap_test_util.h"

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

}  // namespace
}  // namespace tsq
