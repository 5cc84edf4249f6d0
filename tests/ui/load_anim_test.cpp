// The embedded loading animation, the GIF image reader and the registration of the format.
#include <gtest/gtest.h>

#include <set>

#include "kit/bitmap.h"
#include "kit/picture_format.h"
#include "tests/support/picture/gif_builder.h"
#include "ui/animated_gif.h"
#include "ui/gif_formats.h"
#include "ui/gif_image_reader.h"
#include "ui/load_anim.h"

namespace tsq {
namespace {

// Every call copies the embedded bytes into a new stream, so each test reads from a position of
// its own.
TMemoryStream LoadAnimStream() {
  const std::span<const uint8_t> bytes = LoadAnimPicture();
  return test::StreamOf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(LoadAnim, IsALoopOfTwentyFourTwoColourFramesThatPlays) {
  TMemoryStream stream = LoadAnimStream();
  TAnimatedGif gif(stream);
  ASSERT_EQ(gif.GetWidth(), 128);
  ASSERT_EQ(gif.GetHeight(), 128);
  ASSERT_EQ(gif.Frames().size(), 24u);
  for (const TGifFrame& frame : gif.Frames()) {
    // The equal delay of all frames is what lets the loop below move on by one fixed time step.
    EXPECT_EQ(frame.Delay, 90);
    EXPECT_EQ(frame.Disposal, 2);
    EXPECT_EQ(frame.TransparentColor, 0xFFFFFFFFu);
  }
  double now = 0;
  // The clock reads the local variable by reference, so the test moves the animation on by
  // changing a number, without real waiting.
  gif.SetClock([&] { return now; });
  gif.SetBackgroundColor(0xFFFFFF);
  gif.SetBackgroundMode(TGifBackgroundMode::gbmEraseBackground);
  TBitmap screen(80, 80);
  screen.Canvas().Brush().Color = 0xFFFFFF;
  screen.Canvas().FillRect(Rect(0, 0, 80, 80));
  // Whole screens are kept in a set, where equal ones fall together: a size of 24 means that no
  // two frames looked alike.
  std::set<std::vector<uint32_t>> pictures;
  for (int tick = 0; tick < 24; ++tick) {
    gif.Animate(screen.Canvas(), Rect(0, 0, 80, 80));
    const std::vector<uint32_t> shown = screen.ReadPixels();
    std::set<uint32_t> colours(shown.begin(), shown.end());
    EXPECT_GT(colours.size(), 1u) << "tick " << tick;
    pictures.insert(shown);
    // 91 is just over the delay of 90, so each tick moves on by one frame and skips none.
    now += 91;
  }
  EXPECT_EQ(pictures.size(), 24u);  // every frame looks different, and the old one is erased
  // The 25th call wraps round to frame 0. Its screen must already be in the set, which would fail
  // if remains of the last frame were left.
  gif.Animate(screen.Canvas(), Rect(0, 0, 80, 80));
  EXPECT_EQ(gif.CurrentFrame(), 0);
  EXPECT_TRUE(pictures.count(screen.ReadPixels()));
}

TEST(GifImageReader, ChecksWithoutMovingAndReadsTheFirstFrame) {
  TFPReaderGIF reader;
  TMemoryStream gifStream = LoadAnimStream();
  gifStream.SetPosition(0);
  EXPECT_TRUE(reader.CheckContents(gifStream));
  // The check must leave the position alone, because ImageRead below goes on with the same stream.
  EXPECT_EQ(gifStream.Position(), 0);
  TMemoryStream other = test::StreamOf({'B', 'M', 0, 0, 0, 0});
  EXPECT_FALSE(reader.CheckContents(other));
  // Two bytes are fewer than a GIF signature has; the reader must answer false and not throw.
  TMemoryStream tiny = test::StreamOf({'G', 'I'});
  EXPECT_FALSE(reader.CheckContents(tiny));

  // The bitmap starts at 1 by 1, so the reader has to give it the image's size.
  TMemBitmap bitmap(1, 1);
  reader.ImageRead(gifStream, bitmap);
  ASSERT_EQ(bitmap.Width(), 128);
  TAnimatedGif gif;
  TMemoryStream again = LoadAnimStream();
  gif.LoadFromStream(again);
  // Stepping at the original 128 by 128 avoids any scaling, so the pixels can be compared one for
  // one.
  gif.Step(128, 128);
  EXPECT_TRUE(std::equal(bitmap.Data(), bitmap.Data() + bitmap.PixelCount(), gif.Scaled()->Data()));

  // Any other image gets 16-bit colours.
  struct TColors : TFPCustomImage {
    int w = 0, h = 0;
    std::vector<TFPColor> colors;
    void SetSize(int width, int height) override {
      w = width, h = height;
      // The pixels exist only after SetSize, so the reader must call it before SetColor. They lie
      // row by row: (x, y) is at y * w + x.
      colors.assign(size_t(w) * h, TFPColor{});
    }
    int GetWidth() const override { return w; }
    int GetHeight() const override { return h; }
    TFPColor GetColor(int x, int y) const override { return colors[size_t(y) * w + x]; }
    void SetColor(int x, int y, const TFPColor& c) override { colors[size_t(y) * w + x] = c; }
  } colors;
  TMemoryStream third = LoadAnimStream();
  reader.ImageRead(third, colors);
  ASSERT_EQ(colors.w, 128);
  // The index is split back into a place: i = 130 is x = 2, y = 1.
  for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(colors.colors[i], bitmap.GetColor(i % 128, i / 128)) << i;
}

TEST(GifImageReader, AFileWithoutFramesGivesItsScreenInTheBackgroundColour) {
  test::TTestGif empty;
  empty.width = 3;
  empty.height = 2;
  empty.globalColors = {{0, 0, 0}, {10, 20, 30}};
  empty.backgroundIndex = 1;
  TMemoryStream stream = test::StreamOf(test::EncodeGif(empty));
  TMemBitmap bitmap(1, 1);
  TFPReaderGIF().ImageRead(stream, bitmap);
  ASSERT_EQ(bitmap.PixelCount(), 6);
  // The second palette entry (10, 20, 30) is 0A 14 1E in hexadecimal, with full alpha FF in front.
  // The last of the 3 * 2 pixels is read.
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0xFF0A141Eu);
}

TEST(GifFormats, AreRegisteredForTheExtension) {
  // Registration comes first, as the lookups below depend on it. They use the extension in upper
  // and in lower case, and both must succeed.
  RegisterAnimatedGifFormats();
  const std::optional<TPictureFormat> format = FindPictureFormat("GIF");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->Description, "Animated GIF");
  TMemoryStream stream = LoadAnimStream();
  // The format is chosen by the file name's extension; the content comes from the stream, so no
  // such file has to exist.
  const std::unique_ptr<TGraphic> picture = LoadPicture("anim.gif", stream);
  EXPECT_NE(dynamic_cast<TAnimatedGif*>(picture.get()), nullptr);
  EXPECT_EQ(picture->GetWidth(), 128);
  EXPECT_TRUE(picture->GetTransparent());
  const std::optional<TImageReaderFormat> reader = FindImageReader("gif");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Name, "Animated GIF");
  EXPECT_NE(dynamic_cast<TFPReaderGIF*>(reader->Create().get()), nullptr);
  EXPECT_STREQ(TAnimatedGif::GetFileExtensions(), "gif");
}

}  // namespace
}  // namespace tsq
