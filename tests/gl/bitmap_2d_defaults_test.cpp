// The texture object without GL: library defaults and the checks made before anything is sent.
#include "gl/bitmap_2d.h"

#include <gtest/gtest.h>

#include <string>

#include "gl/bitmap_format_exceptions.h"
#include "tests/gl/exception_message.h"

namespace tsq {
namespace {

// A new object has no GL name and no size yet: ID is 0 and the width -1.
TEST(Bitmap2D, StartsFromTheLibraryDefaults) {
  TglBitmap2D texture;
  EXPECT_EQ(texture.Target(), GLenum(GL_TEXTURE_2D));
  EXPECT_EQ(texture.ID(), 0u);
  EXPECT_EQ(texture.FilterMin(), GLenum(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(texture.FilterMag(), GLenum(GL_LINEAR));
  EXPECT_EQ(texture.WrapS(), GLenum(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(texture.WrapT(), GLenum(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(texture.WrapR(), GLenum(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(texture.Swizzle()[3], GLenum(GL_ALPHA));
  EXPECT_TRUE(texture.DeleteTextureOnFree());
  EXPECT_EQ(texture.MipMap(), mmGenerate);
  EXPECT_EQ(texture.GetWidth(), -1);
  // The default filter is shared by the program and taken over when an object is made, so it is
  // put back at the end for other tests.
  SetDefaultFilter(GL_NEAREST, GL_NEAREST);
  TglBitmap2D other;
  EXPECT_EQ(other.FilterMin(), GLenum(GL_NEAREST));
  SetDefaultFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

TEST(Bitmap2D, SettersRefuseUnknownValuesBeforeStoring) {
  TglBitmap2D texture;
  EXPECT_EQ(MessageOf<EglBitmap>([&] { texture.SetFilter(GL_REPEAT, GL_LINEAR); }), "SetFilter - Unknow MIN filter.");
  EXPECT_EQ(MessageOf<EglBitmap>([&] { texture.SetFilter(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR); }),
            "SetFilter - Unknow MAG filter.");
  // Both filters are checked before either is stored: the second call had a valid minifying
  // filter, GL_LINEAR, and still left the old one. GL_LINEAR_MIPMAP_LINEAR is refused as its
  // partner because mipmap filters exist only for minifying.
  EXPECT_EQ(texture.FilterMin(), GLenum(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(MessageOf<EglBitmap>([&] { texture.SetWrap(GL_REPEAT, GL_LINEAR, GL_REPEAT); }),
            "SetWrap - Unknow Texturewrap");
  EXPECT_EQ(texture.WrapS(), GLenum(GL_REPEAT));  // stored one by one, like the swizzle
}

}  // namespace
}  // namespace tsq
