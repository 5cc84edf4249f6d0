// Every format through every file type whose writer takes it: what comes back is the same image.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "bitmap_test_util.h"
#include "exception_message.h"
#include "foundation/exceptions.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;

bool Writes(TglBitmapFileType type, const TFormatDescriptor& d) {
  switch (type) {
    case ftRAW: return true;
    case ftPNG: return !d.IsCompressed();
    default: return SupportedFileTypes(d.Format()).Contains(type);
  }
}

// What a file type cannot carry: a palette BMP holds no alpha (alpha turns into grey), the TGA
// alpha-bit count cannot say 16 (16-bit alpha and depth come back as 16-bit grey), and DDS masks
// cannot describe the 32-bit depth formats, whose ranges are empty.
const std::set<std::pair<TglBitmapFileType, TglBitmapFormat>> kCannotCarry = {
    {ftBMP, tfAlpha4ub1}, {ftBMP, tfAlpha8ub1}, {ftTGA, tfAlpha16us1}, {ftTGA, tfDepth16us1},
    {ftDDS, tfDepth24ui1}, {ftDDS, tfDepth32ui1}, {ftPNG, tfDepth24ui1}, {ftPNG, tfDepth32ui1},
};

TEST(BitmapFileRoundTrip, EveryFormatThroughEveryWriterThatTakesIt) {
  int cases = 0;
  for (TglBitmapFileType type : {ftRAW, ftBMP, ftTGA, ftDDS, ftPNG}) {
    for (int f = 1; f < kBitmapFormatCount; ++f) {
      const auto format = static_cast<TglBitmapFormat>(f);
      const TFormatDescriptor& d = TFormatDescriptor::Get(format);
      if (!Writes(type, d) || kCannotCarry.count({type, format})) continue;
      const std::string what = std::string(BitmapFormatName(format)) + " as file type " + std::to_string(type);
      // Odd sizes catch row padding and block rounding.
      const int32_t width = d.IsCompressed() ? 8 : 5, height = d.IsCompressed() ? 4 : 3;
      auto original = MakeImage(format, width, height, f);
      TMemoryStream stream;
      original->SaveToStream(stream, type);
      stream.SetPosition(0);
      TglBitmapData loaded;
      ASSERT_NO_THROW(loaded.LoadFromStream(stream)) << what;
      ExpectSamePixels(*original, loaded, what);
      if (d.IsCompressed()) {
        EXPECT_EQ(loaded.Format(), format) << what;
      }
      ++cases;
    }
  }
  EXPECT_GT(cases, 200);
}

// DXT3 and DXT5 share bit count and (empty) precisions; DXT3 is marked in the unused shift
// bytes, and a raw file without the mark, as written before it, still reads as DXT5.
TEST(BitmapFileRoundTrip, RawTellsDxt3FromDxt5AndReadsUnmarkedFilesAsBefore) {
  for (TglBitmapFormat format : {tfS3tcDtx3RGBA, tfS3tcDtx5RGBA}) {
    auto image = MakeImage(format, 4, 4);
    TMemoryStream stream;
    image->SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    TglBitmapData loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Format(), format);
    ExpectSamePixels(*image, loaded, BitmapFormatName(format));
  }
  auto dxt3 = MakeImage(tfS3tcDtx3RGBA, 4, 4);
  TMemoryStream unmarked;
  dxt3->SaveToStream(unmarked, ftRAW);
  const uint8_t noShifts[4] = {};
  unmarked.SetPosition(27);  // the shift bytes
  unmarked.WriteBuffer(noShifts, 4);
  unmarked.SetPosition(0);
  TglBitmapData loaded;
  loaded.LoadFromStream(unmarked);
  EXPECT_EQ(loaded.Format(), tfS3tcDtx5RGBA);
}

TEST(BitmapFileRoundTrip, RawKeepsTheBytesAndFindsTheHighestFormatOfTheLayout) {
  auto rgb = MakeImage(tfRGB8ub3, 7, 2);
  TMemoryStream stream;
  rgb->SaveToStream(stream, ftRAW);
  EXPECT_EQ(stream.Size(), 31 + 7 * 2 * 3);
  stream.SetPosition(0);
  TglBitmapData loaded;
  ASSERT_TRUE(loaded.LoadRAW(stream));
  EXPECT_EQ(loaded.Format(), tfRGB8ub3);
  EXPECT_EQ(std::memcmp(loaded.Data(), rgb->Data(), 42), 0);

  auto rgba = MakeImage(tfRGBA8ub4, 3, 3);
  TMemoryStream rgbaStream;
  rgba->SaveToStream(rgbaStream, ftRAW);
  rgbaStream.SetPosition(0);
  ASSERT_TRUE(loaded.LoadRAW(rgbaStream));
  EXPECT_EQ(loaded.Format(), tfABGR8ui1);
  EXPECT_EQ(std::memcmp(loaded.Data(), rgba->Data(), 36), 0);
}

TEST(BitmapFileRoundTrip, CompressedImagesOfOddSizesKeepWholeBlocks) {
  for (TglBitmapFileType type : {ftRAW, ftDDS}) {
    auto dxt = MakeImage(tfS3tcDtx5RGBA, 6, 5);
    TMemoryStream stream;
    dxt->SaveToStream(stream, type);
    stream.SetPosition(0);
    TglBitmapData loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Format(), tfS3tcDtx5RGBA);
    EXPECT_EQ(loaded.DataSize(), 2 * 2 * 16);
    EXPECT_EQ(std::memcmp(loaded.Data(), dxt->Data(), 64), 0);
  }
}

// A raw file holds what a texture was, and a texture has both a width and a height: a single row
// without a height is written as the format has it (-1) but not read back as a picture.
TEST(BitmapFileRoundTrip, ASingleRowWithoutHeightIsWrittenButNotReadBackAsRaw) {
  TglBitmapData row;
  TglBitmapBuffer buffer = AllocateBitmapBuffer(30);
  for (int i = 0; i < 30; ++i) buffer[i] = static_cast<uint8_t>(i);
  row.SetData(std::move(buffer), tfRGB8ub3, 10, -1);
  TMemoryStream stream;
  row.SaveToStream(stream, ftRAW);
  EXPECT_EQ(stream.Size(), 31 + 30);
  stream.SetPosition(0);
  TglBitmapData loaded;
  EXPECT_THROW(loaded.LoadFromStream(stream), EglBitmap);
  EXPECT_EQ(loaded.Data(), nullptr);
}

// A write that the system refuses fails with the reason it gave, through whichever writer, also
// those that write through libpng's and libjpeg's callbacks.
TEST(BitmapFileRoundTrip, AFailedWriteSaysWhy) {
  const auto image = MakeImage(tfRGB8ub3, 64, 64);
  for (TglBitmapFileType type : {ftPNG, ftJPEG, ftDDS, ftTGA, ftBMP, ftRAW}) {
    TFileStream full("/dev/full", fmOpenWrite);
    EXPECT_EQ(MessageOf<EWriteError>([&] { image->SaveToStream(full, type); }),
              "Stream write error: No space left on device")
        << static_cast<int>(type);
  }
}

}  // namespace
}  // namespace tsq
