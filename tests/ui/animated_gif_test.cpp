// The animated GIF: frames as read, stepping by an injected clock, compositing by disposal
// method, the four ways of animating over a background, and broken files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/bitmap.h"
#include "tests/support/picture/gif_builder.h"
#include "ui/animated_gif.h"

namespace tsq {
namespace {

using test::EncodeGif;
using test::StreamOf;
using test::TTestGif;
using test::TTestGifControl;
using test::TTestGifFrame;

constexpr TMemPixel kBlack = test::kBlackPixel, kWhite = test::kWhitePixel, kRed = test::kRedPixel, kBlue = test::kBluePixel;
const std::vector<GifColorType>& kPalette = test::kFourColours;
using test::GifFrame;

// A GIF of width x 1 pixels from frames; the palette is black, white, red, blue.
std::vector<uint8_t> RowGif(int width, std::vector<TTestGifFrame> frames) {
  TTestGif gif;
  gif.width = width;
  gif.height = 1;
  gif.globalColors = kPalette;
  gif.frames = std::move(frames);
  return EncodeGif(gif);
}

// A picture whose time the test moves by hand. The clock's lambda holds this object's address, so
// the object must stay where it was built.
class ClockedGif {
public:
  explicit ClockedGif(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream = StreamOf(bytes);
    gif.LoadFromStream(stream);
    gif.SetClock([this] { return now; });
  }
  // The composited frame at the GIF's size after moving the clock on by ms.
  std::vector<TMemPixel> At(double ms) {
    // The clock adds up over calls: At(100) and then At(1) stand 101 ms after the start.
    now += ms;
    gif.Step(gif.GetWidth(), gif.GetHeight());
    const TMemBitmap* s = gif.Scaled();
    // Copied out, so that a result remains valid when a later step composes another frame.
    return std::vector<TMemPixel>(s->Data(), s->Data() + s->PixelCount());
  }

  TAnimatedGif gif;
  double now = 1000;
};

// Gives the class name and message of a kit exception, or an empty string when the action went
// through. Exceptions of other types pass on to the test framework.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "";
}

// A frame gives way only when more than its delay has passed, and the excess counts towards the
// next. Frame 0 still stands at 50 ms and goes at 51; frame 1 then began at 50, stands at 100 and
// has gone by 102; frame 2 began at 100, stands at 129 and has gone by 131.
TEST(AnimatedGifStepping, DelaysCarryOverAndALongPauseCatchesUpOneRoundAtMost) {
  // Delays 50, 50 (a zero delay keeps the one before), 30.
  ClockedGif g(RowGif(1, {GifFrame(0, 0, 1, {0}, TTestGifControl{5, 1}), GifFrame(0, 0, 1, {1}, TTestGifControl{0, 1}),
                          GifFrame(0, 0, 1, {2}, TTestGifControl{3, 1})}));
  ASSERT_EQ(g.gif.Frames().size(), 3u);
  EXPECT_EQ(g.gif.Frames()[1].Delay, 50);
  struct Case {
    double advance;
    int frame;
  };
  // The rows share one clock, so each depends on those before it. After the pause of 10000 ms the
  // picture moves four frames, 0 to 1, 2, 0 and 1, and drops the rest: frame 1 still stands 49 ms
  // later.
  const std::vector<Case> table = {{0, 0},   {50, 0},   {1, 1},    {49, 1}, {2, 2},
                                   {27, 2},  {2, 0},    // wrap-around after 30 ms on frame 2
                                   {10000, 1},          // from frame 0 round to 0 again, then one more
                                   {49, 1},  {2, 2}};   // and then at the file's pace again
  for (size_t i = 0; i < table.size(); ++i) {
    g.At(table[i].advance);
    EXPECT_EQ(g.gif.CurrentFrame(), table[i].frame) << "row " << i;
  }
}

// Frames without a control extension get a delay of 100 ms and disposal 2. The first therefore
// still shows at exactly 100 ms and the second from 101.
TEST(AnimatedGifStepping, WithoutExtensionsEachFrameShowsForAHundredMilliseconds) {
  ClockedGif g(RowGif(1, {GifFrame(0, 0, 1, {2}), GifFrame(0, 0, 1, {3})}));
  EXPECT_EQ(g.At(0), std::vector<TMemPixel>{kRed});
  EXPECT_EQ(g.At(100), std::vector<TMemPixel>{kRed});
  EXPECT_EQ(g.At(1), std::vector<TMemPixel>{kBlue});
  EXPECT_EQ(g.gif.Frames()[0].Disposal, 2);
}

TEST(AnimatedGifStepping, ASingleFrameStaysForever) {
  // The delay is 10 ms, so each advance but the first two would be long enough to leave the frame
  // if there were another.
  ClockedGif g(RowGif(2, {GifFrame(0, 0, 2, {2, 3}, TTestGifControl{1, 1})}));
  for (double advance : {0.0, 5.0, 1000.0, 1e7}) {
    EXPECT_EQ(g.At(advance), (std::vector<TMemPixel>{kRed, kBlue})) << advance;
    EXPECT_EQ(g.gif.CurrentFrame(), 0);
  }
}

// A frame's disposal takes effect when the next one is composed, so each row below shows the new
// frame over what the disposal of the one before left. Every delay is 100 ms, and steps of 101
// move on by exactly one frame.
TEST(AnimatedGifCompositing, DisposalMethodsRestoreWhatTheyPromise) {
  const TTestGifControl none{10, 1}, previous{10, 3}, background{10, 2};
  ClockedGif g(RowGif(4, {GifFrame(0, 0, 4, {2, 2, 2, 2}, none),  // red everywhere, kept
                          GifFrame(1, 0, 2, {3, 3}, previous),    // blue, then the red row comes back
                          GifFrame(0, 0, 1, {1}, background),     // white, then cleared to transparent
                          GifFrame(3, 0, 1, {0}, none)}));        // black
  const TMemPixel _ = kTransparentPixel;
  EXPECT_EQ(g.At(0), (std::vector<TMemPixel>{kRed, kRed, kRed, kRed}));
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{kRed, kBlue, kBlue, kRed}));
  // The blue of the frame before is undone first, which brings red back at pixels 1 and 2; only
  // then does white go onto pixel 0.
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{kWhite, kRed, kRed, kRed}));
  // Clearing reaches just the rectangle of the white frame, pixel 0, and does not bring back the
  // red that lay under it.
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{_, kRed, kRed, kBlack}));
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{kRed, kRed, kRed, kRed}));  // the round starts afresh
}

TEST(AnimatedGifCompositing, TransparentIndexLetsTheFrameBelowShowThrough) {
  // The third control value of the second frame makes index 0 transparent. Its middle pixel leaves
  // the red below, and the colour reported as transparent is the palette's entry 0, black.
  ClockedGif g(RowGif(3, {GifFrame(0, 0, 3, {2, 2, 2}, TTestGifControl{10, 1}),
                          GifFrame(0, 0, 3, {3, 0, 3}, TTestGifControl{10, 1, 0})}));
  g.At(0);
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{kBlue, kRed, kBlue}));
  EXPECT_EQ(g.gif.Frames()[1].TransparentColor, kBlack);
  EXPECT_EQ(g.gif.Frames()[0].TransparentColor, kTransparentPixel);
}

// The screen is 3 x 2. The first frame, 4 wide and 2 high at (1, 1), keeps only columns 1 and 2 of
// row 1, the first two of its indices: 0 and 1, red and blue.
TEST(AnimatedGifReading, FramesOffTheScreenAndIndicesOffThePaletteAreClipped) {
  TTestGif gif;
  gif.width = 3;
  gif.height = 2;
  gif.globalColors = {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}};  // padded to four entries by the encoder
  gif.backgroundIndex = 1;
  gif.frames = {GifFrame(1, 1, 4, {0, 1, 0, 1, 1, 0, 1, 0}, TTestGifControl{10, 1}),  // beyond right and bottom
                GifFrame(5, 5, 2, {0, 0}, TTestGifControl{10, 1})};                    // entirely outside
  TTestGifFrame offPalette = GifFrame(0, 0, 3, {7, 1, 0}, TTestGifControl{10, 1});
  offPalette.localColors = {{0, 0, 255}, {255, 0, 0}};  // seven is beyond this table
  gif.frames.push_back(offPalette);
  ClockedGif g(EncodeGif(gif));
  ASSERT_EQ(g.gif.Frames().size(), 3u);
  // Colours have blue in the high byte, so entry 1 of the global table, {0, 0, 255}, reads as
  // 0xFF0000.
  EXPECT_EQ(g.gif.GifBackground(), 0xFF0000u);  // blue as a colour
  const TGifFrame& clipped = g.gif.Frames()[0];
  EXPECT_EQ(clipped.Left, 1);
  EXPECT_EQ(clipped.Top, 1);
  EXPECT_EQ(clipped.Bitmap->Width(), 2);
  EXPECT_EQ(clipped.Bitmap->Height(), 1);
  EXPECT_EQ(clipped.Bitmap->GetPixel(0, 0), kRed);
  EXPECT_EQ(clipped.Bitmap->GetPixel(1, 0), kBlue);
  // A frame wholly outside stays in the list with no pixels, and still takes its 100 ms: the step
  // to the third frame has to pass it.
  EXPECT_EQ(g.gif.Frames()[1].Bitmap->PixelCount(), 0);
  const TMemPixel _ = kTransparentPixel;
  EXPECT_EQ(g.At(0), (std::vector<TMemPixel>{_, _, _, _, kRed, kBlue}));
  g.At(101);
  // The upper row is the third frame: index 7 has no colour and leaves its pixel transparent,
  // while 1 and 0 give red and blue by the local table, the reverse of the global one. The lower
  // row is kept from the first frame.
  EXPECT_EQ(g.At(101), (std::vector<TMemPixel>{_, kRed, kBlue, _, kRed, kBlue}));
}

TEST(AnimatedGifReading, WithoutAnyColourTableFramesStayTransparent) {
  // The encoder insists on a table: its two-entry global one is cut out of the file.
  std::vector<uint8_t> bytes = RowGif(2, {GifFrame(0, 0, 2, {0, 1})});
  // Byte 10 is the packed field of the screen descriptor, whose top bit announces a global table.
  // The table starts at 13, after 6 bytes of header and 7 of descriptor, and takes 3 bytes for
  // each of 4 entries. Bit and table must go together, or colours would be read as blocks or
  // blocks as colours.
  bytes[10] &= 0x7F;
  bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 3 * 4);
  ClockedGif g(bytes);
  EXPECT_EQ(g.At(0), (std::vector<TMemPixel>{kTransparentPixel, kTransparentPixel}));
  EXPECT_EQ(g.gif.GifBackground(), 0u);
}

// An interlaced GIF stores ten rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Rows taken in file
// order would put row 8's index 0 in row 1, black where white belongs.
TEST(AnimatedGifReading, InterlacedRowsLandInTheirPlaces) {
  TTestGif gif;
  gif.width = 1;
  gif.height = 10;
  gif.globalColors = kPalette;
  TTestGifFrame frame = GifFrame(0, 0, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
  frame.interlaced = true;
  gif.frames = {frame};
  ClockedGif g(EncodeGif(gif));
  const std::vector<TMemPixel> rows = g.At(0);
  const TMemPixel colours[4] = {kBlack, kWhite, kRed, kBlue};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(rows[y], colours[y % 4]) << y;
}

TEST(AnimatedGifReading, BrokenFilesGiveTheirErrorsAndLeaveThePictureReset) {
  const std::vector<uint8_t> good = RowGif(2, {GifFrame(0, 0, 2, {2, 3})});
  std::vector<uint8_t> badBlock(good.begin(), good.begin() + 13 + 12);  // header, screen, table of 4
  // A block begins with 0x21, 0x2C or 0x3B; zero is none of them.
  badBlock.push_back(0x00);
  std::vector<uint8_t> huge = good;
  // Bytes 6 to 9 are the width and height, two bytes each. The header itself is still valid, so
  // this case has to fail on the size.
  huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // 65535 x 65535
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{{"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "Exception: TAnimatedGif: invalid header"},
                                         {"empty", {}, "Exception: TAnimatedGif: invalid header"},
                                         {"short screen", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, "Exception: TAnimatedGif: invalid header"},
                                         {"block type", badBlock, "Exception: TAnimatedGif: unexpected block type"},
                                         {"huge screen", huge, "EOutOfMemory: Image too big"}}) {
    // Each case loads a good file first: only then does a width of 0 after the failure show that
    // the old picture was dropped.
    TAnimatedGif gif;
    TMemoryStream first = StreamOf(good);
    gif.LoadFromStream(first);
    TMemoryStream stream = StreamOf(c.bytes);
    EXPECT_EQ(ErrorOf([&] { gif.LoadFromStream(stream); }), c.error) << c.name;
    EXPECT_EQ(gif.GetWidth(), 0) << c.name;
    TBitmap target(4, 4);
    gif.Draw(target.Canvas(), Rect(0, 0, 4, 4));  // drawing a reset picture draws nothing
  }
}

// Cuts the file at each length from nothing to the whole. A cut may fail only with the header
// error; otherwise the picture loads with two frames at most and must bear being drawn. The file
// mixes an interlaced frame with one that has a local table and a transparent index, so that cuts
// fall into each of these parts.
TEST(AnimatedGifReading, EveryTruncationKeepsWhatWasReadOrFailsCleanly) {
  TTestGif gif;
  gif.width = 5;
  gif.height = 4;
  gif.globalColors = kPalette;
  TTestGifFrame first = GifFrame(0, 0, 5, std::vector<uint8_t>(20, 2), TTestGifControl{10, 1});
  first.interlaced = true;
  TTestGifFrame second = GifFrame(1, 1, 3, {3, 0, 3, 0, 3, 0}, TTestGifControl{10, 2, 0});
  second.localColors = kPalette;
  gif.frames = {first, second};
  const std::vector<uint8_t> bytes = EncodeGif(gif);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    TAnimatedGif picture;
    // A clock that stands still keeps the draw on the first frame.
    picture.SetClock([] { return 0.0; });
    TMemoryStream stream = StreamOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    const std::string error = ErrorOf([&] { picture.LoadFromStream(stream); });
    if (!error.empty()) {
      EXPECT_EQ(error, "Exception: TAnimatedGif: invalid header") << "cut at " << cut;
      continue;
    }
    EXPECT_LE(picture.Frames().size(), 2u) << "cut at " << cut;
    TBitmap target(10, 8);
    picture.Draw(target.Canvas(), Rect(0, 0, 10, 8));
  }
}

// Both frames count as read, although the screen has no pixel to show them on; the target keeps
// its initial zero.
TEST(AnimatedGifReading, ZeroSizedScreensAndFramesDrawNothing) {
  TTestGif gif;
  gif.width = 0;
  gif.height = 0;
  gif.frames = {GifFrame(0, 0, 1, {1})};
  TTestGifFrame empty;
  empty.width = 0;
  empty.height = 0;
  gif.frames.push_back(empty);
  TMemoryStream stream = StreamOf(EncodeGif(gif));
  TAnimatedGif picture(stream);
  ASSERT_EQ(picture.Frames().size(), 2u);
  TBitmap target(4, 4);
  picture.Draw(target.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(target.GetPixel(1, 1), 0u);
}

// A two-pixel animation: blue on the left, then blue on the right, the other pixel transparent.
class AnimateOnCanvas : public ::testing::Test {
protected:
  // Both screen pixels start red, the background that the modes below keep, erase or restore.
  // Index 0 is transparent in both frames, each of which lasts 100 ms.
  void SetUp() override {
    TMemoryStream stream = StreamOf(RowGif(2, {GifFrame(0, 0, 2, {3, 0}, TTestGifControl{10, 2, 0}),
                                               GifFrame(0, 0, 2, {0, 3}, TTestGifControl{10, 2, 0})}));
    gif_.LoadFromStream(stream);
    gif_.SetClock([this] { return now_; });
    Paint(0, kRed);
    Paint(1, kRed);
  }
  void Paint(int x, TMemPixel pixel) { screen_.SetPixel(x, 0, pixel); }
  std::vector<TMemPixel> Screen() { return {screen_.GetPixel(0, 0), screen_.GetPixel(1, 0)}; }
  void Animate(double advance) {
    now_ += advance;
    // The rectangle has the GIF's own size, so no smoothing mixes the two pixels.
    gif_.Animate(screen_.Canvas(), Rect(0, 0, 2, 1));
  }

  TAnimatedGif gif_;
  TBitmap screen_{2, 1};
  double now_ = 0;
};

TEST_F(AnimateOnCanvas, SimplePaintDrawsOnlyNewFramesAndNeverErases) {
  gif_.SetBackgroundMode(TGifBackgroundMode::gbmSimplePaint);
  Animate(0);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kRed}));
  Paint(0, kWhite);
  Animate(5);  // the same frame: nothing is drawn
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kWhite, kRed}));
  Animate(100);
  // At 105 ms the second frame is due. Its transparent left pixel leaves the white there, and the
  // blue of the first frame would have stayed in the same way.
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kWhite, kBlue}));
}

TEST_F(AnimateOnCanvas, EraseBackgroundPaintsTheColourWhereTheFrameLeftNothing) {
  gif_.SetBackgroundMode(TGifBackgroundMode::gbmEraseBackground);
  gif_.SetBackgroundColor(0xFFFFFF);
  Animate(0);
  // The first frame erases nothing: the right pixel, where it is transparent, keeps its red. The
  // colour appears from the second frame on, where the frame before had drawn.
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kRed}));
  Animate(101);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kWhite, kBlue}));
  Animate(101);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kWhite}));
}

TEST_F(AnimateOnCanvas, EraseWithoutAColourBehavesAsSimplePaint) {
  gif_.SetBackgroundMode(TGifBackgroundMode::gbmEraseBackground);
  gif_.SetBackgroundColor(kGifNoBackground);
  Animate(0);
  Animate(101);
  // The first frame's blue stays on the left, as nothing is there to erase it with.
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kBlue}));
}

// Runs in the mode a picture has by default. The first Animate saves the two red pixels before it
// draws, and later frames take from them what shows through.
TEST_F(AnimateOnCanvas, SavedBackgroundComesBackUnderTransparentPixels) {
  EXPECT_EQ(gif_.BackgroundMode(), TGifBackgroundMode::gbmSaveBackgroundOnce);
  Animate(0);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kRed}));
  Paint(1, kWhite);  // not taken into the saved background: it was captured once
  Animate(101);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kRed, kBlue}));
  Animate(101);
  // The right pixel is red from the saved background, not the white painted since.
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kRed}));
}

TEST_F(AnimateOnCanvas, ContinuousUpdateKeepsWhatTheApplicationPainted) {
  gif_.SetBackgroundMode(TGifBackgroundMode::gbmUpdateBackgroundContinuously);
  // Draw has to come before Animate in this mode, because Animate alone finds no saved background
  // and changes the mode.
  gif_.Draw(screen_.Canvas(), Rect(0, 0, 2, 1));  // captures the background first
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kRed}));
  Paint(1, kWhite);  // the application paints where the animation shows nothing
  Animate(101);
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kRed, kBlue}));
  Animate(101);
  // The white painted on the right was taken into the background before the second frame covered
  // it with blue, so it comes back here, where saving once gives red.
  EXPECT_EQ(Screen(), (std::vector<TMemPixel>{kBlue, kWhite}));
  EXPECT_EQ(gif_.BackgroundMode(), TGifBackgroundMode::gbmUpdateBackgroundContinuously);
}

// The fallback changes the mode property itself, so later calls work in the new mode too.
TEST_F(AnimateOnCanvas, ContinuousUpdateWithoutASavedBackgroundFallsBackForGood) {
  gif_.SetBackgroundMode(TGifBackgroundMode::gbmUpdateBackgroundContinuously);
  Animate(0);
  EXPECT_EQ(gif_.BackgroundMode(), TGifBackgroundMode::gbmSaveBackgroundOnce);
}

TEST(AnimatedGifDraw, StretchedIntoARectangleTwiceTheSizeSmooths) {
  TMemoryStream stream = StreamOf(RowGif(2, {GifFrame(0, 0, 2, {0, 1})}));
  TAnimatedGif gif(stream);
  TBitmap target(6, 2);
  // The rectangle is 4 x 2 for a picture of 2 x 1. Columns 1 and 4 get the two source pixels,
  // columns 2 and 3 lie a third and two thirds of the way between, and columns 0 and 5 are outside
  // and stay 0.
  target.Canvas().StretchDraw(Rect(1, 0, 5, 2), gif);
  EXPECT_EQ(target.GetPixel(1, 0), kBlack);
  EXPECT_EQ(target.GetPixel(4, 1), kWhite);
  const uint32_t between = target.GetPixel(2, 0) & 0xFF;
  EXPECT_GT(between, 0u);
  // At a third of the way the weight is (1 - cos 60°) / 2 = 0.25, and a quarter of 255 rounds to
  // 64.
  EXPECT_LT(between, 128u);  // a third of the way with cosine weights: 64 of 255
  EXPECT_EQ(target.GetPixel(0, 0), 0u);
  EXPECT_EQ(target.GetPixel(5, 0), 0u);
}

// Every busy node window draws the one loading animation: a frame is scaled once for all of
// them, and again only when the next frame is due or another size is asked for.
TEST(AnimatedGifDraw, AFrameIsScaledOnceForEveryCanvasThatDrawsIt) {
  ClockedGif clocked(RowGif(4, {GifFrame(0, 0, 4, {0, 1, 2, 3}), GifFrame(0, 0, 4, {3, 2, 1, 0})}));
  TAnimatedGif& gif = clocked.gif;
  std::vector<std::unique_ptr<TBitmap>> windows;
  const TMemBitmap* scaled = nullptr;
  for (int i = 0; i < 5; ++i) {
    windows.push_back(std::make_unique<TBitmap>(9, 3));
    windows.back()->Canvas().StretchDraw(Rect(1, 1, 9, 3), gif);
    if (i == 0) scaled = gif.Scaled();
    // An unchanged address stands for an unchanged bitmap: the later windows draw from the one
    // scaled for the first.
    EXPECT_EQ(gif.Scaled(), scaled) << "window " << i << " scaled the frame again";
    EXPECT_EQ(windows.back()->ReadPixels(), windows.front()->ReadPixels());
  }
  // The frames have no control extension and last 100 ms, so 101 makes the second one due.
  clocked.now += 101;
  windows.front()->Canvas().StretchDraw(Rect(1, 1, 9, 3), gif);
  EXPECT_EQ(gif.CurrentFrame(), 1);
  const TMemBitmap* next = gif.Scaled();
  // The last window has not been drawn again and still holds the first frame.
  EXPECT_NE(windows.front()->ReadPixels(), windows.back()->ReadPixels()) << "the next frame is drawn";
  windows.back()->Canvas().StretchDraw(Rect(1, 1, 9, 3), gif);
  EXPECT_EQ(gif.Scaled(), next);
  EXPECT_EQ(windows.front()->ReadPixels(), windows.back()->ReadPixels());
  // The clock has not moved, so only the change from 8 x 2 to 4 x 1 can cause this scaling.
  gif.Step(4, 1);
  EXPECT_EQ(gif.Scaled()->Width(), 4) << "another size scales again";
}

}  // namespace
}  // namespace tsq
