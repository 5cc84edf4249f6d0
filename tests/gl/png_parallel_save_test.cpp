// The PNG writer deflates a picture in pieces on several threads: the pieces joined must be one
// valid zlib stream, which libpng (our reader) and ImageMagick read back to the same pixels, at
// every cut the pieces can have, and the file must not depend on how many threads made it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "foundation/stream.h"
#include "gl/png_encoder.h"
#include "gl/png_row_filter.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;

// Smooth rows with noise between (so that every filter gets chosen somewhere and matches reach
// back across the cuts), in any format.
std::unique_ptr<TglBitmapData> MixedImage(TglBitmapFormat format, int32_t width, int32_t height) {
  auto noise = MakeImage(format, width, height, static_cast<uint32_t>(width + height));
  const TFormatDescriptor& d = noise->GetFormatDescriptor();
  const int64_t rowBytes = d.GetSize(width, 1);
  for (int32_t y = 0; y < height; y += 3) {
    uint8_t* row = noise->Data() + y * rowBytes;
    for (int64_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(i / 7 + y);
  }
  return noise;
}

std::vector<uint8_t> Encode(const TglBitmapData& image, int threads, int64_t pieceBytes) {
  TMemoryStream stream;
  EncodePng(image, stream, TglPngEncoding{threads, pieceBytes});
  return StreamBytes(stream);
}

struct TCase {
  const char* what;
  TglBitmapFormat format;
  int32_t width, height;
  int64_t pieceBytes;
};

// Row bytes + 1 decide the cuts: 300 × 4 + 1 = 1201 bytes a filtered RGBA row.
const TCase kCases[] = {
    {"one piece", tfRGBA8ub4, 300, 40, 1 << 20},
    {"pieces of 128 KiB, the last one short", tfRGBA8ub4, 300, 500, 128 * 1024},
    {"a piece per row", tfRGB8ub3, 97, 61, 1},
    {"pieces shorter than the dictionary", tfRGB8ub3, 1000, 90, 4000},
    {"one row", tfRGBA8ub4, 4096, 1, 1},
    {"one column", tfLuminance8ub1, 1, 300, 16},
    {"grey and alpha", tfLuminance8Alpha8ub2, 257, 130, 8192},
    {"16-bit RGBA", tfRGBA16us4, 129, 150, 32768},
    {"16-bit grey", tfLuminance16us1, 200, 77, 1000},
    {"a format that is repacked", tfR5G6B5us1, 150, 99, 5000},
};

TEST(PngParallelSave, LibpngReadsBackThePixelsAtEveryCut) {
  for (const TCase& c : kCases) {
    auto image = MixedImage(c.format, c.width, c.height);
    TMemoryStream stream;
    testing_bitmap::WriteBytes(stream, Encode(*image, 4, c.pieceBytes));
    TglBitmapData loaded;
    ASSERT_NO_THROW(loaded.LoadFromStream(stream)) << c.what;
    ASSERT_EQ(loaded.GetWidth(), c.width) << c.what;
    ExpectSamePixels(*image, loaded, c.what);
  }
}

TEST(PngParallelSave, TheFileIsTheSameWhateverTheThreads) {
  for (const TCase& c : kCases) {
    auto image = MixedImage(c.format, c.width, c.height);
    const std::vector<uint8_t> alone = Encode(*image, 1, c.pieceBytes);
    EXPECT_EQ(Encode(*image, 3, c.pieceBytes), alone) << c.what;
    EXPECT_EQ(Encode(*image, 16, c.pieceBytes), alone) << c.what;
  }
}

// A failing write ends the save with the stream's own failure, whichever thread is deflating.
class TFailingStream : public TMemoryStream {
public:
  explicit TFailingStream(int64_t room) : room_(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    if (Size() + count > room_) throw Exception("No space left on device");
    return TMemoryStream::Write(buffer, count);
  }

private:
  int64_t room_;
};

TEST(PngParallelSave, AFailedWriteRaisesTheStreamsFailure) {
  auto image = MixedImage(tfRGBA8ub4, 600, 600);
  TFailingStream stream(100000);
  try {
    EncodePng(*image, stream, TglPngEncoding{4, 128 * 1024});
    FAIL() << "the save went on";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No space left on device");
  }
}

TEST(PngParallelSave, EachRowGetsTheFilterOfTheLeastMagnitude) {
  // A ramp: every byte one more than its left neighbour, so Sub leaves ones; the row above
  // equal, so Up leaves zeros and wins.
  std::vector<uint8_t> above(64), row(64), out(65);
  for (int i = 0; i < 64; ++i) above[i] = row[i] = static_cast<uint8_t>(i);
  FilterPngRow(row.data(), above.data(), 64, 1, out.data());
  EXPECT_EQ(out[0], pfUp);
  FilterPngRow(row.data(), nullptr, 64, 1, out.data());
  EXPECT_EQ(out[0], pfSub) << "the first row filters against zeros";
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[64], 1);
  std::vector<uint8_t> flat(64, 0);
  FilterPngRow(flat.data(), nullptr, 64, 1, out.data());
  EXPECT_EQ(out[0], pfNone) << "a tie goes to the earlier filter";
}

class PngParallelSaveImageMagick : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    dir_ = std::string(TSQ_BINARY_DIR) + "/png_parallel_save_test/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("mkdir -p " + dir_).c_str()), 0);
  }

  // The pixels as ImageMagick reads the file, as 8- or 16-bit RGBA samples, big-endian.
  std::string ReadByImageMagick(const std::string& png, int depth) {
    const std::string raw = dir_ + "/readback.rgba";
    const std::string command = "convert " + png + " -depth " + std::to_string(depth) + " -endian MSB rgba:" + raw;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    TFileStream in(raw, fmOpenRead);
    std::string bytes(static_cast<size_t>(in.Size()), '\0');
    in.ReadBuffer(bytes.data(), in.Size());
    return bytes;
  }

  std::string dir_;
};

// What ImageMagick must read: the image's channels as big-endian RGBA samples of depth bits.
std::string ExpectedRgba(const TglBitmapData& image, int depth) {
  const TFormatDescriptor& d = image.GetFormatDescriptor();
  const uint32_t range = depth == 16 ? 65535 : 255;
  std::string out;
  for (int64_t i = 0; i < int64_t{image.GetWidth()} * image.GetHeight(); ++i) {
    const TglBitmapPixel pixel = testing_bitmap::PixelAt(image, i);
    for (int c = 0; c < kChannelCount; ++c) {
      const int source = d.IsGrayscale() && c < 3 ? 0 : c;
      const uint32_t from = d.Range()[source];
      const uint32_t v = from == 0 ? range : static_cast<uint32_t>(double(pixel.data[source]) / from * range + 0.5);
      if (depth == 16) out.push_back(static_cast<char>(v >> 8));
      out.push_back(static_cast<char>(v & 0xFF));
    }
  }
  return out;
}

TEST_F(PngParallelSaveImageMagick, ReadsBackThePixelsAtEveryCut) {
  int index = 0;
  for (const TCase& c : kCases) {
    auto image = MixedImage(c.format, c.width, c.height);
    const std::string png = dir_ + "/ours" + std::to_string(index++) + ".png";
    {
      TFileStream out(png, fmCreate);
      EncodePng(*image, out, TglPngEncoding{4, c.pieceBytes});
    }
    const int depth = image->GetFormatDescriptor().Range().r > 255 ? 16 : 8;
    EXPECT_TRUE(ReadByImageMagick(png, depth) == ExpectedRgba(*image, depth)) << c.what;
  }
}

}  // namespace
}  // namespace tsq
