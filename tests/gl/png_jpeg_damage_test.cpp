// Damaged PNG and JPEG files: a valid signature followed by broken, cut or refused data. Each
// reader answers false, leaves nothing loaded and sets the stream back to where it started, so
// that the next reader gets its chance; why the decoder gave up goes to the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/foundation/log_recorder.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;
using FileBytes = std::vector<uint8_t>;

FileBytes Encoded(TglBitmapFileType type) {
  auto image = MakeImage(tfRGB8ub3, 16, 16, 3);
  TMemoryStream stream;
  image->SaveToStream(stream, type);
  return StreamBytes(stream);
}

FileBytes Cut(FileBytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

FileBytes Flipped(FileBytes bytes, size_t at) {
  bytes[at] ^= 0x5A;
  return bytes;
}

// An 8-bit grey PNG of zeros.
FileBytes ZeroPng(uint32_t width, uint32_t height) { return test::PngOfZeros(width, height, 0, 8); }

FileBytes CmykJpeg() {
  test::TempDir dir;
  const std::string file = dir.File("cmyk.jpg");
  if (std::system(("convert -size 8x8 xc:red -colorspace CMYK '" + file + "' 2>&1").c_str()) != 0) return {};
  TFileStream stream(file, fmOpenRead);
  FileBytes bytes(static_cast<size_t>(stream.Size()));
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Where the baseline frame header (marker 0xFF 0xC0) starts.
size_t FrameHeader(const FileBytes& jpeg) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  ADD_FAILURE() << "no frame header";
  return 0;
}

struct DamagedFile {
  const char* what;
  FileBytes bytes;
  bool (TglBitmapData::*load)(TStream&);
  const char* reason = "";  // what the log gives as the decoder's reason, in part
};

TEST(DamagedPngAndJpeg, EveryReaderFailsCleanlyAndRewinds) {
  const FileBytes png = Encoded(ftPNG);
  const FileBytes jpeg = Encoded(ftJPEG);
  ASSERT_GT(png.size(), 60u);
  ASSERT_GT(jpeg.size(), 300u);
  const FileBytes cmyk = CmykJpeg();
  ASSERT_FALSE(cmyk.empty()) << "ImageMagick's convert made no CMYK JPEG";
  const auto loadPng = &TglBitmapData::LoadPNG;
  const auto loadJpeg = &TglBitmapData::LoadJPEG;
  const DamagedFile files[] = {
      {"PNG signature only", Cut(png, 8), loadPng},
      {"PNG cut inside the header", Cut(png, 20), loadPng},
      {"PNG cut inside the image data", Cut(png, png.size() / 2), loadPng},
      {"PNG without its end", Cut(png, png.size() - 12), loadPng},
      {"PNG header checksum wrong", Flipped(png, 29), loadPng, "IHDR: CRC error"},
      {"PNG image data broken", Flipped(png, 45), loadPng},
      {"PNG of width 0", ZeroPng(0, 4), loadPng},
      {"JPEG start marker only", Cut(jpeg, 2), loadJpeg},
      {"JPEG cut inside the headers", Cut(jpeg, 40), loadJpeg},
      {"JPEG cut inside the scan", Cut(jpeg, jpeg.size() * 3 / 4), loadJpeg},
      {"JPEG frame header broken", Flipped(jpeg, FrameHeader(jpeg) + 4), loadJpeg},  // its precision
      {"JPEG in CMYK", cmyk, loadJpeg},
  };
  for (const DamagedFile& file : files) {
    TMemoryStream stream;
    const uint8_t before[3] = {1, 2, 3};
    stream.WriteBuffer(before, 3);
    stream.WriteBuffer(file.bytes.data(), static_cast<int64_t>(file.bytes.size()));
    stream.SetPosition(3);
    TglBitmapData data;
    {
      test::TLogRecorder log(TutlLogLevel::llWarning);
      EXPECT_FALSE((data.*file.load)(stream)) << file.what;
      const std::vector<std::string> warnings = log.Messages(TutlLogLevel::llWarning);
      ASSERT_EQ(warnings.size(), 1u) << file.what;
      const std::string prefix = file.load == loadPng ? "PNG data not decoded: " : "JPEG data not decoded: ";
      EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u) << file.what << ": " << warnings[0];
      EXPECT_NE(warnings[0].find(file.reason, prefix.size()), std::string::npos) << file.what << ": " << warnings[0];
    }
    EXPECT_EQ(stream.Position(), 3) << file.what;
    EXPECT_EQ(data.Data(), nullptr) << file.what;
    stream.SetPosition(3);
    EXPECT_THROW(data.LoadFromStream(stream), EglBitmap) << file.what;
  }
}

// Less than a megabyte of deflated zeros claims 16385 x 16385 pixels, one row and column more
// than the widest picture decoded: refused for its size without decoding it.
TEST(DamagedPngAndJpeg, APngAboveThePixelLimitIsNotDecoded) {
  FileBytes png = ZeroPng(16385, 16385);
  png.resize(png.size() + 64 * 1024, 0);  // room enough that only the pixel count can refuse it
  TMemoryStream stream;
  stream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
  stream.SetPosition(0);
  TglBitmapData data;
  try {
    data.LoadPNG(stream);
    ADD_FAILURE() << data.GetWidth() << " x " << data.GetHeight() << " decoded";
  } catch (const EglBitmapSizeToLarge& e) {
    EXPECT_EQ(e.Message(), "picture too large: 16385 x 16385 x 1 bytes, more than 16384 pixels a side");
  }
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(data.Data(), nullptr);
  // The same construction at a small size is a valid picture, so the refusal is the size's.
  FileBytes small = ZeroPng(1500, 1500);
  small.resize(small.size() + 4096, 0);
  TMemoryStream smallStream;
  smallStream.WriteBuffer(small.data(), static_cast<int64_t>(small.size()));
  smallStream.SetPosition(0);
  ASSERT_TRUE(data.LoadPNG(smallStream));
  EXPECT_EQ(data.GetWidth(), 1500);
}

}  // namespace
}  // namespace tsq
