/*
 * Checks how a bitmap's buffer, format and dimension change together when it is relabelled,
 * converted, given or stripped of alpha, flipped, loaded and saved. Most tests build a tiny image
 * from literal bytes, run an operation and compare the whole buffer, which pins channel order and
 * pixel size at once. Larger or compressed images come from the shared image maker. A refused or
 * failed operation must leave the previous picture usable, so several tests look at the data again
 * after catching the exception.
 */
#include "gl/bitmap_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bitmap_test_util.h"
#include "exception_message.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::PixelAt;

// The caller must pass bytes that fit the format and dimension, because the buffer is sized from
// the list alone and nothing here compares the two. The buffer is moved into the data, which owns
// it from then on.
std::unique_ptr<TglBitmapData> FromBytes(TglBitmapFormat format, int32_t width, int32_t height,
                                         const std::vector<uint8_t>& bytes) {
  TglBitmapBuffer buffer = AllocateBitmapBuffer(static_cast<int64_t>(bytes.size()));
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), format, width, height);
  return data;
}

std::vector<uint8_t> Bytes(const TglBitmapData& data) {
  return std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize());
}

TEST(BitmapData, NewDataAndSetDataRules) {
  TglBitmapData data;
  EXPECT_EQ(data.Format(), tfEmpty);
  EXPECT_EQ(data.Data(), nullptr);
  EXPECT_EQ(data.GetWidth(), -1);
  data.SetData(AllocateBitmapBuffer(30), tfRGB8ub3, 10, -1);
  EXPECT_EQ(data.GetWidth(), 10);
  EXPECT_EQ(data.GetHeight(), -1);
  // Passing no buffer drops the picture and resets the format to tfEmpty, even though a real
  // format is passed along with it.
  data.SetData(nullptr, tfRGB8ub3, 3, 3);
  EXPECT_EQ(data.Format(), tfEmpty);
  EXPECT_EQ(data.GetWidth(), 10);  // without a buffer the dimension keeps its last values
  EXPECT_THROW(data.SetData(AllocateBitmapBuffer(3), tfRGB8ub3, 70000, 1), EglBitmap);
}

TEST(BitmapData, SetFormatRelabelsOnlyWithinOnePixelSize) {
  auto data = FromBytes(tfRGBA8ub4, 1, 1, {1, 2, 3, 4});
  data->SetFormat(tfBGRA8ub4);
  EXPECT_EQ(data->Format(), tfBGRA8ub4);
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Four bytes per pixel cannot be relabelled as three, since the same buffer would then hold
  // another number of pixels. The message names the format the data has, not the one asked for.
  try {
    data->SetFormat(tfRGB8ub3);
    FAIL();
  } catch (const EglBitmapUnsupportedFormat& e) {
    EXPECT_EQ(e.Message(), "unsupported format: tfBGRA8ub4");
  }
}

TEST(BitmapData, ConvertToPicksCopyShiftOrScale) {
  auto rgb = FromBytes(tfRGB8ub3, 2, 1, {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(rgb->ConvertTo(tfRGBA8ub4));
  EXPECT_EQ(Bytes(*rgb), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));  // opaque

  // The channels are little-endian, so the first is 0x1234. Going from 16 to 8 bits drops the low
  // byte and leaves 0x12.
  auto wide = FromBytes(tfRGBA16us4, 1, 1, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE});
  ASSERT_TRUE(wide->ConvertTo(tfRGBA8ub4));
  EXPECT_EQ(Bytes(*wide), (std::vector<uint8_t>{0x12, 0x56, 0x9A, 0xDE}));

  // Five bits widen by scaling, not by shifting: 31 * 255 / 31 gives 255, where a plain shift left
  // by three would stop at 248.
  auto r5g6b5 = FromBytes(tfR5G6B5us1, 1, 1, {0x1F, 0xF8});  // red 31, blue 31
  ASSERT_TRUE(r5g6b5->ConvertTo(tfRGB8ub3));
  EXPECT_EQ(Bytes(*r5g6b5), (std::vector<uint8_t>{255, 0, 255}));

  // Grey spreads to all three colours and the missing alpha becomes 255. The target is one packed
  // 32-bit value with alpha in its lowest byte, so 255 comes first in memory.
  auto grey = FromBytes(tfLuminance8ub1, 1, 1, {77});
  ASSERT_TRUE(grey->ConvertTo(tfRGBA8ui1));
  EXPECT_EQ(Bytes(*grey), (std::vector<uint8_t>{255, 77, 77, 77}));
  ASSERT_TRUE(grey->ConvertTo(tfLuminance8ub1));  // and the grey comes back unchanged
  EXPECT_EQ(Bytes(*grey), (std::vector<uint8_t>{77}));
}

TEST(BitmapData, ConvertToSwapsRedAndBlueOfSixteenBitFormats) {
  // Each channel is two bytes, so red and blue must trade places as pairs. Reversing single bytes
  // would give 0, 3 instead of 3, 0.
  auto rgb = FromBytes(tfRGB16us3, 1, 1, {1, 0, 2, 0, 3, 0});
  ASSERT_TRUE(rgb->ConvertTo(tfBGR16us3));
  EXPECT_EQ(rgb->Format(), tfBGR16us3);
  EXPECT_EQ(Bytes(*rgb), (std::vector<uint8_t>{3, 0, 2, 0, 1, 0}));
}

TEST(BitmapData, ConvertToBetweenSameMasksOfOtherSizesConverts) {
  // Equal masks are not enough for relabelling: the pixel grows from three bytes to four, so the
  // data has to be rebuilt, and the unused fourth byte is written as 0.
  auto rgb = FromBytes(tfRGB8ub3, 1, 1, {10, 20, 30});
  ASSERT_TRUE(rgb->ConvertTo(tfXBGR8ui1));
  EXPECT_EQ(rgb->Format(), tfXBGR8ui1);
  EXPECT_EQ(Bytes(*rgb), (std::vector<uint8_t>{10, 20, 30, 0}));
  auto same = FromBytes(tfRGBA8ub4, 1, 1, {1, 2, 3, 4});
  ASSERT_TRUE(same->ConvertTo(tfABGR8ui1));  // same bytes: relabelled
  EXPECT_EQ(Bytes(*same), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(BitmapData, ConvertToRefusesCompressedFormats) {
  // The two directions fail with different messages: a compressed target is refused because it has
  // no channel masks, a compressed source because of its compression.
  auto rgb = MakeImage(tfRGB8ub3, 4, 4);
  try {
    rgb->ConvertTo(tfS3tcDtx1RGBA);
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "FormatCheckFormat - All Masks are 0");
  }
  EXPECT_EQ(rgb->Format(), tfRGB8ub3);
  auto dxt = MakeImage(tfS3tcDtx1RGBA, 4, 4);
  try {
    dxt->ConvertTo(tfRGBA8ub4);
    FAIL();
  } catch (const EglBitmapUnsupportedFormat& e) {
    EXPECT_EQ(e.Message(), "compressed formats are not supported: tfS3tcDtx1RGBA");
  }
  // Converting to tfEmpty counts as success and changes nothing.
  EXPECT_TRUE(rgb->ConvertTo(tfEmpty));
  EXPECT_EQ(rgb->Format(), tfRGB8ub3);
}

// Widening the pixels can make a picture that the readers took several times larger than any
// they take: such a conversion is refused with the size it would have, before it allocates, and
// the picture stays as it was. Both ways of converting (per pixel, byte moves) are covered.
TEST(BitmapData, ConvertToRefusesAResultBeyondThePictureLimits) {
  // 8193 x 8192 x 8 is 536936448 bytes, 65536 above 512 MiB. That is a single column too many, so
  // the test sits right at the limit.
  for (TglBitmapFormat format : {tfLuminance8ub1, tfAlpha8ub1}) {
    TglBitmapData image;
    TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{8193} * 8192);
    std::memset(buffer.get(), 7, size_t{8193} * 8192);
    // Taken before the buffer is moved away. Comparing this address later shows that the refused
    // conversion kept the very same buffer, not just equal bytes.
    const uint8_t* pixels = buffer.get();
    image.SetData(std::move(buffer), format, 8193, 8192);
    EXPECT_EQ(MessageOf<EglBitmapSizeToLarge>([&] { image.ConvertTo(tfRGBA16us4); }),
              "picture too large: 8193 x 8192 x 8 bytes, more than 512 MiB");
    EXPECT_EQ(image.Format(), format);
    EXPECT_EQ(image.Data(), pixels);
  }
}

TEST(BitmapData, ConvertPixelsCallsTheFunctionPerPositionAndKeepsDataOnFailure) {
  auto data = FromBytes(tfLuminance8ub1, 3, 2, {0, 0, 0, 0, 0, 0});
  std::vector<std::pair<int, int>> positions;
  // The data is its own source here. Each pixel gets its column plus ten times its row, so the
  // bytes 0, 1, 2, 10, 11, 12 prove that positions run along a row first and then down. All three
  // colours get the value because the target is grey.
  ASSERT_TRUE(data->ConvertPixels(*data, [&](TglBitmapPixelStep& step) {
    positions.emplace_back(step.position.width, step.position.height);
    step.dest.data.r = step.dest.data.g = step.dest.data.b = step.position.width + 10 * step.position.height;
  }, false, tfLuminance8ub1, nullptr));
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
  EXPECT_EQ(positions.size(), 6u);
  EXPECT_EQ(positions.back(), (std::pair<int, int>{2, 1}));

  const uint8_t* before = data->Data();
  // An exception from the function passes through to the caller, and the unchanged address shows
  // that the old buffer is replaced only once a conversion has finished.
  EXPECT_THROW(data->ConvertPixels(*data, [](TglBitmapPixelStep&) { throw EglBitmap("stop"); }, true,
                                   tfRGB8ub3, nullptr),
               EglBitmap);
  EXPECT_EQ(data->Data(), before);
  EXPECT_EQ(data->Format(), tfLuminance8ub1);
}

TEST(BitmapData, AlphaIsAddedByFunctionAndRemoved) {
  auto data = FromBytes(tfRGB8ub3, 2, 1, {1, 2, 3, 4, 5, 6});
  // The function fills the whole destination pixel, copying the colours itself before it sets
  // alpha from the column.
  ASSERT_TRUE(data->AddAlphaFromFunc([](TglBitmapPixelStep& step) {
    step.dest.data = step.source.data;
    step.dest.data.a = step.position.width == 0 ? 9 : 99;
  }, nullptr));
  EXPECT_EQ(data->Format(), tfRGBA8ub4);
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{1, 2, 3, 9, 4, 5, 6, 99}));
  ASSERT_TRUE(data->RemoveAlpha());
  EXPECT_EQ(data->Format(), tfRGB8ub3);
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // With the alpha already gone, removing it again throws, while data without any picture just
  // returns false.
  EXPECT_THROW(data->RemoveAlpha(), EglBitmapUnsupportedFormat);
  TglBitmapData empty;
  EXPECT_FALSE(empty.RemoveAlpha());
}

TEST(BitmapData, FlipsReverseRowsAndEveryRowsPixels) {
  auto data = FromBytes(tfRGB8ub3, 2, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6});
  ASSERT_TRUE(data->FlipVert());
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{5, 5, 5, 6, 6, 6, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}));
  // This works on the result of the vertical flip, so the picture ends up turned by 180 degrees
  // and the pixels run from 6 down to 1.
  ASSERT_TRUE(data->FlipHorz());
  EXPECT_EQ(data->GetHeight(), 3);
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}));
  auto dxt = MakeImage(tfS3tcDtx1RGBA, 4, 4);
  EXPECT_FALSE(dxt->FlipHorz());
  EXPECT_FALSE(dxt->FlipVert());
  TglBitmapData empty;
  EXPECT_FALSE(empty.FlipVert());
}

// A column whose width is 0 or not set holds one pixel per row, like its buffer: flipping keeps
// every byte (it once left an empty buffer behind that later steps read beyond).
TEST(BitmapData, FlipsKeepAColumnWithoutWidth) {
  for (int32_t width : {0, -1}) {
    auto data = FromBytes(tfAlpha8ub1, width, 3, {1, 2, 3});
    // A width of 0 or -1 counts as one pixel when the size is worked out, so three rows of one
    // byte make 3.
    ASSERT_EQ(data->DataSize(), 3) << width;
    ASSERT_TRUE(data->FlipVert());
    EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{3, 2, 1})) << width;
    ASSERT_TRUE(data->FlipHorz());
    EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{3, 2, 1})) << width;
    EXPECT_EQ(data->GetWidth(), width);
  }
  // The buffer holds one byte, yet the size is 0 when neither side is set, so the flips have
  // nothing to move and still report success.
  auto sizeless = FromBytes(tfAlpha8ub1, -1, -1, {7});  // neither width nor height: no pixel
  ASSERT_EQ(sizeless->DataSize(), 0);
  EXPECT_TRUE(sizeless->FlipVert());
  EXPECT_TRUE(sizeless->FlipHorz());
  EXPECT_EQ(sizeless->DataSize(), 0);
}

TEST(BitmapData, LoadingFailuresLeaveTheDataAsItWas) {
  auto data = FromBytes(tfRGB8ub3, 1, 1, {1, 2, 3});
  try {
    data->LoadFromFile("/nonexistent/picture.png");
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "file does not exist: /nonexistent/picture.png");
  }
  TMemoryStream stream;
  testing_bitmap::WriteBytes(stream, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  try {
    data->LoadFromStream(stream);
    FAIL();
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "LoadFromStream - Couldn't load Stream. It's possible to be an unknow Streamtype.");
  }
  // The failed attempt must put the stream back where it started, so that a caller can hand it to
  // another reader.
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(data->Format(), tfRGB8ub3);
  EXPECT_EQ(Bytes(*data), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BitmapData, LoadFromFileReadsARealFile) {
  auto data = MakeImage(tfBGR8ub3, 4, 3);
  const std::string path = std::string(TSQ_BINARY_DIR) + "/bitmap_data_test.tga";
  {
    // The stream lives only in this block, so it is gone before the same path is opened for
    // loading.
    TFileStream file(path, fmCreate);
    data->SaveToStream(file, ftTGA);
  }
  TglBitmapData loaded;
  loaded.LoadFromFile(path);
  // TGA stores this format in the same byte order, which is why the raw bytes can be compared
  // directly instead of pixel by pixel.
  EXPECT_EQ(loaded.Format(), tfBGR8ub3);
  EXPECT_EQ(Bytes(loaded), Bytes(*data));
  std::remove(path.c_str());
}

TEST(BitmapData, SaveToStreamWithAnUnknownTypeWritesNothing) {
  auto data = MakeImage(tfRGB8ub3, 2, 2);
  TMemoryStream stream;
  // A type outside the known ones is passed over silently: no exception, and not even a header in
  // the stream.
  data->SaveToStream(stream, static_cast<TglBitmapFileType>(9));
  EXPECT_EQ(stream.Size(), 0);
}

}  // namespace
}  // namespace tsq
