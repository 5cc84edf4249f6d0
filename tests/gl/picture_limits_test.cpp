// Every image reader checks the size a picture decodes to against the program's picture limits
// before it allocates: files of a few megabytes that claim gigabytes are refused at once, with
// the size in the message, while pictures up to the limits load as before.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "exception_message.h"
#include "foundation/picture_limits.h"
#include "gl/bitmap_format_exceptions.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/hostile_pictures.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::StreamBytes;
using testing_bitmap::WriteBytes;

constexpr int64_t kLoadMemory = int64_t{100} << 20;

struct TPatch {
  size_t at;
  uint32_t value;
  int bytes;
};

// A small picture as the writer of type stores it, with header fields overwritten.
std::vector<uint8_t> SavedWith(TglBitmapFormat format, TglBitmapFileType type, const std::vector<TPatch>& patches) {
  TMemoryStream stream;
  MakeImage(format, 2, 2)->SaveToStream(stream, type);
  std::vector<uint8_t> bytes = StreamBytes(stream);
  for (const TPatch& patch : patches) {
    for (int i = 0; i < patch.bytes; ++i) bytes[patch.at + i] = static_cast<uint8_t>(patch.value >> (8 * i));
  }
  return bytes;
}

// A JPEG's frame header claiming another size; JPEG keeps no checksum over it.
std::vector<uint8_t> JpegClaiming(uint16_t width, uint16_t height, TglBitmapFormat format = tfRGB8ub3) {
  std::vector<uint8_t> bytes = SavedWith(format, ftJPEG, {});
  for (size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return bytes;
    }
  }
  ADD_FAILURE() << "the JPEG writer wrote no baseline frame header";
  return bytes;
}

struct THeaderCase {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  const char* error;
};

// Each reader, by its own header: one side beyond 16384, or more than 512 MiB decoded.
TEST(PictureLimits, EveryReaderRefusesAHeaderBeyondTheLimitsNamingTheSize) {
  const std::vector<THeaderCase> cases = {
      {"tga wide", [] { return SavedWith(tfBGR8ub3, ftTGA, {{12, 16385, 2}}); },
       "picture too large: 16385 x 2 x 3 bytes, more than 16384 pixels a side"},
      {"bmp wide", [] { return SavedWith(tfBGR8ub3, ftBMP, {{18, 20000, 4}}); },
       "picture too large: 20000 x 2 x 3 bytes, more than 16384 pixels a side"},
      {"dds 1 GiB", [] { return SavedWith(tfRGBA8ub4, ftDDS, {{12, 16384, 4}, {16, 16384, 4}}); },
       "picture too large: 16384 x 16384 x 4 bytes, more than 512 MiB"},
      {"raw one row over", [] { return SavedWith(tfRGBA16us4, ftRAW, {{7, 8192, 4}, {11, 8193, 4}}); },
       "picture too large: 8192 x 8193 x 8 bytes, more than 512 MiB"},
      {"jpeg 768 MiB", [] { return JpegClaiming(16384, 16384); },
       "picture too large: 16384 x 16384 x 3 bytes, more than 512 MiB"},
      {"png wide", [] { return test::PngOfZeros(16385, 1, 0, 8); },
       "picture too large: 16385 x 1 x 1 bytes, more than 16384 pixels a side"},
      {"png one column over", [] { return test::PngOfZeros(8193, 8192, 6, 16); },
       "picture too large: 8193 x 8192 x 8 bytes, more than 512 MiB"},
  };
  for (const THeaderCase& c : cases) {
    TMemoryStream stream;
    WriteBytes(stream, c.file());
    TglBitmapData data;
    EXPECT_EQ(MessageOf<EglBitmapSizeToLarge>([&] { data.LoadFromStream(stream); }), c.error) << c.name;
    EXPECT_EQ(data.Data(), nullptr) << c.name;
  }
}

// A picture that fits the limits as the file holds it, but not in the format it is to be
// converted to next (a texture item's): each reader refuses it from its header already.
TEST(PictureLimits, EveryReaderRefusesAPictureWhoseConversionTargetWouldNotFit) {
  const std::vector<std::pair<const char*, std::function<std::vector<uint8_t>()>>> cases = {
      {"tga", [] { return SavedWith(tfLuminance8ub1, ftTGA, {{12, 16384, 2}, {14, 16384, 2}}); }},
      {"bmp", [] { return SavedWith(tfLuminance8ub1, ftBMP, {{18, 16384, 4}, {22, 16384, 4}}); }},
      {"dds", [] { return SavedWith(tfLuminance8ub1, ftDDS, {{12, 16384, 4}, {16, 16384, 4}}); }},
      {"raw", [] { return SavedWith(tfLuminance8ub1, ftRAW, {{7, 16384, 4}, {11, 16384, 4}}); }},
      {"jpeg", [] { return JpegClaiming(16384, 16384, tfLuminance8ub1); }},
      {"png", [] { return test::PngOfZeros(16384, 16384, 0, 8); }},
  };
  for (const auto& [name, file] : cases) {
    TMemoryStream stream;
    WriteBytes(stream, file());
    TglBitmapData data;
    data.SetConversionTarget(tfRGBA8ui1);
    EXPECT_EQ(MessageOf<EglBitmapSizeToLarge>([&] { data.LoadFromStream(stream); }),
              "picture too large: 16384 x 16384 x 4 bytes as tfRGBA8ui1, more than 512 MiB")
        << name;
    EXPECT_EQ(data.Data(), nullptr) << name;
  }
}

// The files of the bad-input report, loaded whole as a texture item loads them: each is refused
// with its size while the process may grow by 100 MB only (before, each took gigabytes).
TEST(PictureLimits, HostileFilesAreRefusedWithin100MB) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the build folder: the child process of each case writes it again, under the same name.
  const std::string bmpPath = std::string(TSQ_BINARY_DIR) + "/tsq-gl-tests-one-bit.bmp";
  test::WriteSparseFile(test::OneBitBmp(), bmpPath);
  const std::string smallBmpPath = std::string(TSQ_BINARY_DIR) + "/tsq-gl-tests-one-bit-16384.bmp";
  test::WriteSparseFile(test::OneBitBmp(16384), smallBmpPath);
  struct TFileCase {
    const char* error;
    std::function<void()> load;
  };
  const test::THostilePicture tga = test::RunLengthTga(), png = test::ZeroPng(), grey = test::InterlacedGreyPng();
  // Within the limits as decoded, but four times as large as a texture of 8-bit RGBA.
  auto asTexture = [](const std::function<void(TglBitmapData&)>& load) {
    TglBitmapData data;
    data.SetConversionTarget(tfRGBA8ui1);
    load(data);
  };
  const std::vector<TFileCase> cases = {
      {"picture too large: 16384 x 16384 x 4 bytes, more than 512 MiB",
       [&] {
         TMemoryStream stream;
         WriteBytes(stream, tga.bytes);
         TglBitmapData().LoadFromStream(stream);
       }},
      {"picture too large: 16384 x 16384 x 8 bytes, more than 512 MiB",
       [&] {
         TMemoryStream stream;
         WriteBytes(stream, png.bytes);
         TglBitmapData().LoadFromStream(stream);
       }},
      // The 1-bit rows of 134 MB would grow to 1 GiB of grey bytes.
      {"picture too large: 32767 x 32767 x 1 bytes, more than 16384 pixels a side",
       [&] { TglBitmapData().LoadFromFile(bmpPath); }},
      {"picture too large: 16384 x 16384 x 4 bytes as tfRGBA8ui1, more than 512 MiB",
       [&] {
         asTexture([&](TglBitmapData& data) {
           TMemoryStream stream;
           WriteBytes(stream, grey.bytes);
           data.LoadFromStream(stream);
         });
       }},
      {"picture too large: 16384 x 16384 x 4 bytes as tfRGBA8ui1, more than 512 MiB",
       [&] { asTexture([&](TglBitmapData& data) { data.LoadFromFile(smallBmpPath); }); }},
  };
  for (const TFileCase& c : cases) {
    EXPECT_EXIT(test::ExitWithRefusalWithin(kLoadMemory, c.load, c.error), ::testing::ExitedWithCode(0), "")
        << c.error;
  }
  std::filesystem::remove(bmpPath);
  std::filesystem::remove(smallBmpPath);
}

// The bound bites: a load that allocates 200 MB does not end as a refusal within 100 MB.
TEST(PictureLimits, TheMemoryBoundOfTheseTestsHolds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto allocates = [] {
    std::vector<uint8_t> bytes(size_t{200} << 20, 1);
    _exit(bytes.back() == 1 ? 0 : 2);  // got the memory: the bound did not hold
  };
  EXPECT_EXIT(test::ExitWithRefusalWithin(kLoadMemory, allocates, "any"),
              [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
}

TEST(PictureLimits, PicturesAtTheLimitsStillLoad) {
  // The largest 16-bit RGBA picture: exactly 512 MiB.
  {
    TMemoryStream stream;
    WriteBytes(stream, test::PngOfZeros(8192, 8192, 6, 16));
    TglBitmapData data;
    data.LoadFromStream(stream);
    EXPECT_EQ(data.Format(), tfRGBA16us4);
    EXPECT_EQ(data.DataSize(), kMaxPictureBytes);
    EXPECT_EQ(data.Data()[0] | data.Data()[data.DataSize() - 1], 0);
  }
  // The widest picture.
  {
    auto picture = MakeImage(tfLuminance8ub1, 16384, 2);
    TMemoryStream stream;
    picture->SaveTGA(stream);
    stream.SetPosition(0);
    TglBitmapData data;
    data.LoadFromStream(stream);
    ASSERT_EQ(data.GetWidth(), 16384);
    EXPECT_EQ(std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize()),
              std::vector<uint8_t>(picture->Data(), picture->Data() + picture->DataSize()));
  }
}

}  // namespace
}  // namespace tsq
