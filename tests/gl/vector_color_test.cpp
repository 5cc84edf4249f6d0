#include "gl/vector_color.h"

#include <gtest/gtest.h>

namespace tsq {
namespace {

TEST(VectorColor, PacksRoundedChannelsRedFirst) {
  struct Case {
    TGLVectorf3 rgb;
    std::uint32_t packed;
  } const cases[] = {
      {{1, 0.5f, 0}, 255 + 128 * 256},  // 127.5 rounds to the even 128
      {{0, 0, 1}, 255u * 65536},
      {{1.2f, 0, 0}, 50},               // 306 wraps, it is not clamped
      {{0, 2.5f / 255, 0}, 2 * 256},    // 2.5 rounds to the even 2
      {{0, 0, 3.5f / 255}, 4 * 65536},  // 3.5 rounds to the even 4
      {{0.2f, 0.4f, 0.6f}, 51 + 102 * 256 + 153 * 65536},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Vector3fToPackedRGB(c.rgb), c.packed) << c.rgb.x << ' ' << c.rgb.y << ' ' << c.rgb.z;
    EXPECT_EQ(Vector3fToColor(c.rgb), c.packed);
  }
}

}  // namespace
}  // namespace tsq
