/*
 * Checks the conversion between enum values and their names for a scoped enum counting from 0, a
 * plain one starting at 2 and one nested in a struct. The macros beside the enums register the
 * names, and the tests reach them through TutlEnumHelper: round trips first, then values without a
 * name, rejected texts and the error's wording.
 */
#include "foundation/enum_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace tsq {
namespace {

enum class TSampleKind { skFirst, skSecond, skThird };
TSQ_ENUM_NAMES(TSampleKind, "skFirst", "skSecond", "skThird");

// Starts above 0, so the first name has to stand for 2 and the third for 4.
enum TShifted { shTwo = 2, shThree, shFour };
TSQ_ENUM_NAMES_FROM(TShifted, shTwo, "shTwo", "shThree", "shFour");

struct THolder {
  enum class TInner { inA, inB };
  TSQ_MEMBER_ENUM_NAMES(TInner, "inA", "inB");
};

TEST(EnumHelper, NamesRoundTrip) {
  for (TSampleKind value : TutlEnumHelper<TSampleKind>::Values())
    EXPECT_EQ(TutlEnumHelper<TSampleKind>::ToEnum(TutlEnumHelper<TSampleKind>::ToString(value)), value);
  EXPECT_EQ(TutlEnumHelper<TSampleKind>::ToString(TSampleKind::skThird), "skThird");
  EXPECT_EQ(TutlEnumHelper<TShifted>::ToString(shThree), "shThree");
  EXPECT_EQ(TutlEnumHelper<TShifted>::ToEnum("shFour"), shFour);
  EXPECT_EQ(TutlEnumHelper<TShifted>::Values(), (std::vector<TShifted>{shTwo, shThree, shFour}));
  EXPECT_EQ(TutlEnumHelper<THolder::TInner>::ToEnum("inB"), THolder::TInner::inB);
}

TEST(EnumHelper, ValueOutsideTheRangeHasNoName) {
  // 3 is one past the last value and -1 one before the first; for TShifted, 1 lies just below its
  // start.
  EXPECT_EQ(TutlEnumHelper<TSampleKind>::ToString(static_cast<TSampleKind>(3)), "");
  EXPECT_EQ(TutlEnumHelper<TSampleKind>::ToString(static_cast<TSampleKind>(-1)), "");
  EXPECT_EQ(TutlEnumHelper<TShifted>::ToString(static_cast<TShifted>(1)), "");
}

TEST(EnumHelper, UnknownTextsFailAndLeaveTheValue) {
  // Matching is exact: wrong case, a trailing space and another enum's name all fail.
  for (const char* text : {"", "skfirst", "SKFIRST", "skFirst ", "skFourth", "shTwo"}) {
    TSampleKind value = TSampleKind::skSecond;
    EXPECT_FALSE(TutlEnumHelper<TSampleKind>::TryToEnum(text, value)) << text;
    EXPECT_EQ(value, TSampleKind::skSecond) << text;
    EXPECT_EQ(TutlEnumHelper<TSampleKind>::ToEnumDef(text, TSampleKind::skThird), TSampleKind::skThird);
  }
}

TEST(EnumHelper, ToEnumRaisesConvertErrorWithTypeName) {
  try {
    TutlEnumHelper<TSampleKind>::ToEnum("skfirst");
    FAIL();
  } catch (const EutlEnumConvert& e) {
    EXPECT_EQ(e.Message(), "skfirst is not a TSampleKind");
    EXPECT_STREQ(e.ClassName(), "EutlEnumConvert");
  }
  EXPECT_THROW(TutlEnumHelper<TSampleKind>::ToEnum(""), EConvertError);
  // A setting of megabytes is quoted by its start only.
  try {
    TutlEnumHelper<TSampleKind>::ToEnum(std::string(100'000, 's'));
    FAIL();
  } catch (const EutlEnumConvert& e) {
    // Of the 100,000 characters 80 are kept, and the ellipsis marks the cut.
    EXPECT_EQ(e.Message(), std::string(80, 's') + "\u2026 is not a TSampleKind");
  }
}

}  // namespace
}  // namespace tsq
