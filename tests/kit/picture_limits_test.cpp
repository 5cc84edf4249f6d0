// The kit's picture readers check a picture's decoded size before they decode it: the files of
// the bad-input report are refused with their size while the process may grow by 100 MB only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "kit/bitmap.h"
#include "kit/bmp_reader.h"
#include "kit/graphic.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/hostile_pictures.h"

namespace tsq {
namespace {

constexpr int64_t kLoadMemory = int64_t{100} << 20;

void LoadBytes(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  TBitmap().LoadFromStream(stream);
}

TEST(KitPictureLimits, HostileFilesAreRefusedWithin100MB) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the build folder: the child process of each case writes it again, under the same name.
  const std::string bmpPath = std::string(TSQ_BINARY_DIR) + "/tsq-kit-tests-one-bit.bmp";
  test::WriteSparseFile(test::OneBitBmp(), bmpPath);
  const test::THostilePicture png = test::ZeroPng();
  struct TFileCase {
    const char* error;
    std::function<void()> load;
  };
  const std::vector<TFileCase> cases = {
      // Decoded to 8 bits a channel, and then copied, before the size was looked at.
      {"picture too large: 16384 x 16384 x 4 bytes, more than 512 MiB", [&] { LoadBytes(png.bytes); }},
      // 134 MB of 1-bit rows, 4.3 GB as 32-bit pixels.
      {"picture too large: 32767 x 32767 x 4 bytes, more than 512 MiB",
       [&] {
         TFileStream stream(bmpPath, fmOpenRead);
         TBitmap().LoadFromStream(stream);
       }},
  };
  for (const TFileCase& c : cases) {
    EXPECT_EXIT(test::ExitWithRefusalWithin(kLoadMemory, c.load, c.error), ::testing::ExitedWithCode(0), "")
        << c.error;
  }
  std::filesystem::remove(bmpPath);
}

std::string RefusalOf(const std::vector<uint8_t>& bytes) {
  try {
    LoadBytes(bytes);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "no exception";
}

// The size is looked at first: a header alone is refused for its size, not for missing data.
TEST(KitPictureLimits, HeadersBeyondTheLimitsAreRefusedBeforeTheirData) {
  EXPECT_EQ(RefusalOf(test::OneBitBmp().bytes), "picture too large: 32767 x 32767 x 4 bytes, more than 512 MiB");
  const std::vector<uint8_t> png = test::PngOfZeros(16385, 16385, 0, 8);
  EXPECT_EQ(RefusalOf({png.begin(), png.begin() + 64}),
      "picture too large: 16385 x 16385 x 4 bytes, more than 512 MiB");
}

// The PNG reader decodes straight into the picture's 32-bit words: a 4096 x 4096 picture costs
// those 64 MiB and a few rows of libpng's, not a decoded copy besides.
TEST(KitPictureLimits, APngIsDecodedIntoThePictureAlone) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators keep freed memory mapped";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kSide = 4096;
  constexpr int64_t kWords = int64_t{kSide} * kSide * 4;
  auto load = [&] {
    TMemoryStream stream;
    const std::vector<uint8_t> png = test::PngOfZeros(kSide, kSide, 6, 8);
    stream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
    stream.SetPosition(0);
    test::ExitLoadedWithin(kWords + (int64_t{8} << 20), [&] {
      TPixelImage image;
      if (!ReadPngImage(stream, image) || image.Pixels.size() != size_t{kSide} * kSide) {
        throw Exception("not the whole picture");
      }
    });
  };
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tsq
