/*
 * Checks the text form of three- and four-component vectors, numbers separated by semicolons, in
 * both directions. The TryStrTo functions are strict and report a bad field, while the StrTo
 * functions put 0 in its place and read on. The last test changes the locale of the whole process
 * and has to put it back.
 */
#include "gl/vector_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tsq {
namespace {

TEST(VectorText, WritesFixedDecimalsWithSemicolons) {
  EXPECT_EQ(Vector3fToStr({1, 2.5f, -0.25f}, 3), "1.000; 2.500; -0.250;");
  EXPECT_EQ(Vector4fToStr({1, -0.5f, 0, 1}, 3), "1.000; -0.500; 0.000; 1.000;");
  EXPECT_EQ(Vector4fToStr({1, 2, 3, 4}, 0), "1; 2; 3; 4;");
  // A negative count of decimals gives six.
  EXPECT_EQ(Vector3fToStr({0.5f, 0, 1}, -1), "0.500000; 0.000000; 1.000000;");
  EXPECT_EQ(Vector4fToStr({0.5f, 0, 1, 2}, -1), "0.500000; 0.000000; 1.000000; 2.000000;");
}

TEST(VectorText, WrittenTextReadsBack) {
  const TGLVectorf3 vector{1, 2.5f, -0.25f};
  EXPECT_EQ(StrToVector3f(Vector3fToStr(vector, 3)), vector);
  TGLVectorf4 four;
  ASSERT_TRUE(TryStrToVector4f(Vector4fToStr({0.125f, -7, 3.5f, 1}, 3), four));
  EXPECT_EQ(four, (TGLVectorf4{0.125f, -7, 3.5f, 1}));
}

struct Vector3Case {
  const char* text;
  bool ok;
  TGLVectorf3 vector;
};

TEST(VectorText, StrictThreeVectors) {
  const Vector3Case cases[] = {
      {"1;2;3", true, {1, 2, 3}},
      {"1;2;3;", true, {1, 2, 3}},
      {"  1 ;\t2; 3 ", true, {1, 2, 3}},
      {"1;2", true, {1, 2, 0}},
      {"", true, {0, 0, 0}},
      {"1;2;3;4", true, {1, 2, 3}},
      {"1, 2, 3", false, {0, 0, 0}},
      {"1;0,5;3", false, {1, 0, 0}},
      {"1;;3", false, {1, 0, 0}},
      {"1;x;3", false, {1, 0, 0}},
      {"-1.5e1;+2;.5", true, {-15, 2, 0.5f}},
      {"1;2;3; ", false, {1, 2, 3}},
      {"1e99;0;0", false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starting from nines shows that the reader overwrites all components even when it fails. It
    // stops at the first bad field: "1;x;3" leaves 1, 0, 0 although the 3 is readable.
    TGLVectorf3 vector{9, 9, 9};
    EXPECT_EQ(TryStrToVector3f(c.text, vector), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(vector, c.vector) << '"' << c.text << '"';
  }
}

TEST(VectorText, FourVectorsStrictAndLenient) {
  TGLVectorf4 vector;
  EXPECT_TRUE(TryStrToVector4f("1;2;3;4;5", vector));
  EXPECT_EQ(vector, (TGLVectorf4{1, 2, 3, 4}));
  // A surplus field must still be a number, though its value is dropped.
  EXPECT_FALSE(TryStrToVector4f("1;2;3;4;x", vector));
  EXPECT_EQ(vector, (TGLVectorf4{1, 2, 3, 4}));
  EXPECT_TRUE(TryStrToVector4f("", vector));
  EXPECT_EQ(vector, (TGLVectorf4{0, 0, 0, 0}));

  EXPECT_EQ(StrToVector4f("a;2"), (TGLVectorf4{0, 2, 0, 0}));
  EXPECT_EQ(StrToVector4f("1;0,5;3;4"), (TGLVectorf4{1, 0, 3, 4}));
  EXPECT_EQ(StrToVector3f("x;y;7"), (TGLVectorf3{0, 0, 7}));
}

TEST(VectorText, IgnoresTheUsersLocale) {
  // Copied into a string because a later setlocale call may overwrite the returned text.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  const std::string text = Vector3fToStr({0.5f, -1.25f, 2}, 3);
  TGLVectorf3 vector;
  const bool ok = TryStrToVector3f("0.5; -1.25; 2", vector);
  TGLVectorf3 comma;
  const bool commaOk = TryStrToVector3f("0,5; 1; 2", comma);
  // Restored before the checks, so that nothing after this line runs under the German locale.
  std::setlocale(LC_ALL, previous.c_str());

  EXPECT_EQ(text, "0.500; -1.250; 2.000;");
  EXPECT_TRUE(ok);
  EXPECT_EQ(vector, (TGLVectorf3{0.5f, -1.25f, 2}));
  EXPECT_FALSE(commaOk);
}

}  // namespace
}  // namespace tsq
