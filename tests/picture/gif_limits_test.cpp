// Decoding a GIF counts every pixel its images decode to, on the logical screen or not, against
// the program's picture limit, before it decodes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "picture/gif_decoder.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/picture/gif_builder.h"

namespace tsq {
namespace {

using test::StreamOf;

void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// A 1 x 1 screen with images of width x height whose data ends at once (clear code, one pixel,
// end code): they cost no decoding, only their declared size.
std::vector<uint8_t> ScreenOfOneWith(int images, uint16_t width, uint16_t height) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  for (int i = 0; i < images; ++i) {
    out.insert(out.end(), {',', 0, 0, 0, 0});
    PutLe16(out, width);
    PutLe16(out, height);
    out.insert(out.end(), {0, 2, 2, 0x44, 0x01, 0});
  }
  out.push_back(';');
  return out;
}

std::string RefusalOf(const std::vector<uint8_t>& bytes, TGifDecoded& decoded) {
  TMemoryStream stream = StreamOf(bytes);
  try {
    decoded = DecodeGif(stream);
  } catch (const EOutOfMemory& e) {
    return e.Message();
  }
  return "no exception";
}

// Decoding the 4.3 billion pixels of the one image kept a reader busy for 15 s and more.
TEST(GifLimits, AnImageFarLargerThanItsScreenIsRefusedWithin100MB) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const test::THostilePicture wide = test::WideGif();
  EXPECT_EXIT(test::ExitWithRefusalWithin(
                  int64_t{100} << 20,
                  [&] {
                    TMemoryStream stream = StreamOf(wide.bytes);
                    DecodeGif(stream);
                  },
                  "picture too large: 65535 x 65535 x 4 bytes, more than 512 MiB"),
              ::testing::ExitedWithCode(0), "");
}

TEST(GifLimits, TheImagesOfOneFileCountTogether) {
  TGifDecoded decoded;
  // One image of 65535 x 1100 (275 MiB decoded) fits; a second one does not.
  EXPECT_EQ(RefusalOf(ScreenOfOneWith(1, 65535, 1100), decoded), "no exception");
  EXPECT_EQ(decoded.Frames.size(), 1u);
  EXPECT_EQ(RefusalOf(ScreenOfOneWith(2, 65535, 1100), decoded),
            "picture too large: 65535 x 1100 x 4 bytes after 288354000 bytes of earlier frames, more than 512 MiB");
}

}  // namespace
}  // namespace tsq
