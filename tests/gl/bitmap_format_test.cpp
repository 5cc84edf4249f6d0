/*
 * Pins the format list and the facts hanging on it: names and their order, exception messages, the
 * file types allowed for each format, and the flags of a dimension. Names are looked up both
 * directly and through the enumeration helper, which differ on failure: the direct lookup returns
 * false, the helper throws. Totals over all formats catch a change to the file type table that
 * single checks would miss.
 */
#include "gl/bitmap_format.h"

#include <gtest/gtest.h>

#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

TEST(BitmapFormat, NamesRoundTripInStoredOrder) {
  EXPECT_EQ(kBitmapFormatCount, 61);
  EXPECT_STREQ(BitmapFormatName(tfEmpty), "tfEmpty");
  EXPECT_STREQ(BitmapFormatName(tfLuminance12Alpha4us2), "tfLuminance12Alpha4us2");
  // Fixed positions inside the list reveal a format inserted or moved, which the total count alone
  // would not show if another were removed.
  EXPECT_EQ(tfRGB16us3, 23);
  EXPECT_EQ(tfBGRA16us4, 54);
  EXPECT_STREQ(BitmapFormatName(static_cast<TglBitmapFormat>(60)), "tfS3tcDtx5RGBA");
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    auto format = static_cast<TglBitmapFormat>(i);
    TglBitmapFormat found = tfEmpty;
    ASSERT_TRUE(TryBitmapFormatFromName(BitmapFormatName(format), found)) << i;
    EXPECT_EQ(found, format);
  }
  TglBitmapFormat found = tfRGB8ub3;
  // The lookup is case-sensitive, and a failed one leaves the output variable as it was.
  EXPECT_FALSE(TryBitmapFormatFromName("tfrgb8ub3", found));
  EXPECT_EQ(found, tfRGB8ub3);
  // Projects store the names through the enumeration helper.
  EXPECT_EQ(TutlEnumHelper<TglBitmapFormat>::ToString(tfS3tcDtx5RGBA), "tfS3tcDtx5RGBA");
  EXPECT_EQ(TutlEnumHelper<TglBitmapFormat>::ToEnum("tfRGBA8ui1"), tfRGBA8ui1);
  try {
    TutlEnumHelper<TglBitmapFormat>::ToEnum("tfRGB9");
    FAIL();
  } catch (const EutlEnumConvert& e) {
    EXPECT_EQ(e.Message(), "tfRGB9 is not a TglBitmapFormat");
  }
}

TEST(BitmapFormat, UnsupportedFormatMessages) {
  EXPECT_EQ(EglBitmapUnsupportedFormat(tfBGR16us3).Message(), "unsupported format: tfBGR16us3");
  EXPECT_EQ(EglBitmapUnsupportedFormat("compressed formats are not supported: ", tfS3tcDtx1RGBA).Message(),
            "compressed formats are not supported: tfS3tcDtx1RGBA");
  EXPECT_STREQ(EglBitmapUnsupportedFormat("x").ClassName(), "EglBitmapUnsupportedFormat");
  // A missing GL feature is deliberately outside the EglBitmap family.
  EglBitmapNotSupported notSupported("texture swizzle is not supported");
  // The cast to the common base makes this a run-time check, so a handler for EglBitmap will not
  // catch a missing feature.
  EXPECT_EQ(dynamic_cast<EglBitmap*>(static_cast<Exception*>(&notSupported)), nullptr);
  EglBitmapSizeToLarge tooLarge("too large");
  EXPECT_NE(dynamic_cast<EglBitmap*>(static_cast<Exception*>(&tooLarge)), nullptr);
}

TEST(BitmapFormat, SupportedFileTypesFollowTheWriters) {
  int bmp = 0, tga = 0, dds = 0;
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    TglBitmapFileTypes types = SupportedFileTypes(static_cast<TglBitmapFormat>(i));
    // Contains gives a bool, which adds 1 for each format that the writer takes.
    bmp += types.Contains(ftBMP);
    tga += types.Contains(ftTGA);
    dds += types.Contains(ftDDS);
    EXPECT_FALSE(types.Contains(ftPNG));
  }
  EXPECT_EQ(bmp, 46);
  EXPECT_EQ(dds, 56);  // no 16-bit-per-channel colour: DDS masks are 32 bits
  EXPECT_EQ(tga, 22);  // with RGB8 and RGBA8, stored as BGR
  EXPECT_TRUE(SupportedFileTypes(tfEmpty).IsEmpty());
  EXPECT_FALSE(SupportedFileTypes(tfRGB16us3).Contains(ftDDS));
  EXPECT_TRUE(SupportedFileTypes(tfS3tcDtx3RGBA).Contains(ftDDS));
  EXPECT_FALSE(SupportedFileTypes(tfS3tcDtx3RGBA).Contains(ftBMP));
}

TEST(BitmapDimension, FlagsMarkWhatIsSet) {
  TglBitmapDimension row;
  row.SetWidth(10);
  EXPECT_EQ(row.Width(), 10);
  EXPECT_EQ(row.Height(), -1);
  // Zero is a set value and must stay distinct from -1, which stands for a side never set.
  row.SetHeight(0);
  EXPECT_EQ(row.Height(), 0);
}

}  // namespace
}  // namespace tsq
