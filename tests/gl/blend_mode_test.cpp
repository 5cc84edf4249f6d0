/*
 * Runs one table of four blend modes through the enum's name conversion in both directions and
 * through BlendModeFactors.
 */
#include "gl/blend_mode.h"

#include <gtest/gtest.h>

namespace tsq {
namespace {

TEST(BlendMode, NamesAndFactorPairs) {
  struct Case {
    TglcBlendMode mode;
    const char* name;
    GLenum source, destination;
  } const cases[] = {
      {TglcBlendMode::bmNone, "bmNone", GL_ONE, GL_ZERO},
      {TglcBlendMode::bmAlphaBlend, "bmAlphaBlend", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {TglcBlendMode::bmAdditiveAlphaBlend, "bmAdditiveAlphaBlend", GL_SRC_ALPHA, GL_ONE},
      {TglcBlendMode::bmAdditiveBlend, "bmAdditiveBlend", GL_ONE, GL_ONE},
  };
  std::vector<TglcBlendMode> order;
  for (const auto& c : cases) {
    order.push_back(c.mode);
    EXPECT_EQ(TutlEnumHelper<TglcBlendMode>::ToString(c.mode), c.name);
    EXPECT_EQ(TutlEnumHelper<TglcBlendMode>::ToEnum(c.name), c.mode);
    EXPECT_EQ(BlendModeFactors(c.mode).source, c.source) << c.name;
    EXPECT_EQ(BlendModeFactors(c.mode).destination, c.destination) << c.name;
  }
  // The table's rows also serve as the expected enumeration order, so moving a row, or adding a
  // mode to the enum without a row here, fails this comparison.
  EXPECT_EQ(TutlEnumHelper<TglcBlendMode>::Values(), order);
}

}  // namespace
}  // namespace tsq
