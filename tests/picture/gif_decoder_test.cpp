// The GIF decoder: frames at their place, clipped to the screen, in the colours of their table;
// interlaced rows; the graphic control values; broken and cut files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "picture/gif_decoder.h"
#include "tests/support/picture/gif_builder.h"

namespace tsq {
namespace {

using test::EncodeGif;
using test::StreamOf;
using test::TTestGif;
using test::TTestGifControl;
using test::TTestGifFrame;

// The palette's order is black, white, red, blue, so indexes 0 to 3 in the frames below stand for
// these.
constexpr uint32_t kBlack = test::kBlackPixel, kWhite = test::kWhitePixel, kRed = test::kRedPixel, kBlue = test::kBluePixel;
const std::vector<GifColorType>& kPalette = test::kFourColours;
using test::GifFrame;

// The stream ends with this call, so the result has to hold its pixels itself.
TGifDecoded Decode(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream = StreamOf(bytes);
  return DecodeGif(stream);
}

TEST(GifDecoder, FramesKeepTheirPlaceAndControlValuesClippedToTheScreen) {
  TTestGif gif;
  gif.width = 3;
  gif.height = 2;
  gif.globalColors = kPalette;
  gif.backgroundIndex = 3;
  // Index 7 has no colour in the two-entry local table and comes out as 0, transparent; 1 and 0
  // give red and blue from that table, not the white and black of the global one.
  TTestGifFrame offTable = GifFrame(0, 0, 3, {7, 1, 0});
  offTable.localColors = {{0, 0, 255}, {255, 0, 0}};  // seven is beyond this table
  // Eight indexes at width 4 make two rows. Placed at 1,1 on the 3 x 2 screen, only columns 1 and
  // 2 of row 1 remain: 2 x 1 pixels, the first two indexes, 2 and 3.
  gif.frames = {GifFrame(1, 1, 4, {2, 3, 2, 3, 3, 2, 3, 2}, TTestGifControl{7, 1, 3}),  // beyond right and bottom
                GifFrame(5, 5, 2, {0, 0}),                                            // entirely outside
                offTable};
  const TGifDecoded decoded = Decode(EncodeGif(gif));
  EXPECT_EQ(decoded.Width, 3);
  EXPECT_EQ(decoded.Height, 2);
  EXPECT_EQ(decoded.Background, kBlue);
  ASSERT_EQ(decoded.Frames.size(), 3u);
  const TGifDecodedFrame& clipped = decoded.Frames[0];
  EXPECT_EQ(clipped.Left, 1);
  EXPECT_EQ(clipped.Top, 1);
  EXPECT_EQ(clipped.Width, 2);
  EXPECT_EQ(clipped.Height, 1);
  EXPECT_EQ(clipped.Pixels, (std::vector<uint32_t>{kRed, 0}));  // index 3 is transparent
  // The file counts hundredths of a second: 7 becomes 70 milliseconds.
  EXPECT_EQ(clipped.Delay, 70);
  EXPECT_EQ(clipped.Disposal, 1);
  EXPECT_EQ(clipped.TransparentColor, kBlue);
  // A frame wholly off the screen stays in the list without pixels, so the later frames keep their
  // numbers.
  EXPECT_TRUE(decoded.Frames[1].Pixels.empty());
  // The control values stay in force for the images after them.
  EXPECT_EQ(decoded.Frames[2].Delay, 70);
  EXPECT_EQ(decoded.Frames[2].Pixels, (std::vector<uint32_t>{0, kRed, kBlue}));
}

TEST(GifDecoder, InterlacedRowsLandInTheirPlaces) {
  TTestGif gif;
  gif.width = 1;
  gif.height = 10;
  gif.globalColors = kPalette;
  TTestGifFrame frame = GifFrame(0, 0, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
  frame.interlaced = true;
  gif.frames = {frame};
  const TGifDecoded decoded = Decode(EncodeGif(gif));
  ASSERT_EQ(decoded.Frames.size(), 1u);
  const uint32_t colours[4] = {kBlack, kWhite, kRed, kBlue};
  // An interlaced file holds the rows as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Left in that
  // order, row 1 would show row 8's black instead of its own white.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(decoded.Frames[0].Pixels[y], colours[y % 4]) << y;
}

TEST(GifDecoder, BrokenFilesAreRefusedAndCutOnesKeepWhatWasRead) {
  TTestGif gif;
  gif.width = 2;
  gif.height = 1;
  gif.globalColors = kPalette;
  gif.frames = {GifFrame(0, 0, 2, {2, 3}), GifFrame(0, 0, 2, {3, 2})};
  const std::vector<uint8_t> good = EncodeGif(gif);
  // 6 bytes of signature, 7 of screen description and 4 colours of 3 bytes make 25; the next byte
  // must start a block, and 0x00 starts none.
  std::vector<uint8_t> badBlock(good.begin(), good.begin() + 13 + 12);  // header, screen, table of 4
  badBlock.push_back(0x00);
  std::vector<uint8_t> huge = good;
  huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // 65535 x 65535
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{{"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "Exception: TAnimatedGif: invalid header"},
                                         {"empty", {}, "Exception: TAnimatedGif: invalid header"},
                                         {"block type", badBlock, "Exception: TAnimatedGif: unexpected block type"},
                                         {"huge screen", huge, "EOutOfMemory: Image too big"}}) {
    // Stays empty when nothing is thrown, which matches no case. The class name is part of the
    // text, so the type of the exception is checked too.
    std::string error;
    try {
      Decode(c.bytes);
    } catch (const Exception& e) {
      error = std::string(e.ClassName()) + ": " + e.Message();
    }
    EXPECT_EQ(error, c.error) << c.name;
  }
  // Cut anywhere behind the screen, the file gives the frames read before the cut.
  size_t frames = 0;
  // Runs from the first byte behind the colour table up to the whole file. Decode is not guarded
  // here, so a cut that throws fails the test, and a longer piece may never give fewer frames than
  // a shorter one.
  for (size_t cut = 13 + 12; cut <= good.size(); ++cut) {
    const TGifDecoded decoded = Decode(std::vector<uint8_t>(good.begin(), good.begin() + cut));
    EXPECT_GE(decoded.Frames.size(), frames) << "cut at " << cut;
    frames = decoded.Frames.size();
  }
  EXPECT_EQ(frames, 2u);
}

TEST(GifDecoder, TellsAGifByItsFirstBytesWithoutMovingTheStream) {
  TMemoryStream gif = StreamOf({'G', 'I', 'F', '8', '9', 'a'});
  TMemoryStream png = StreamOf({0x89, 'P', 'N', 'G'});
  // Shorter than the signature: the answer must be no, not an exception.
  TMemoryStream shortOne = StreamOf({'G', 'I'});
  EXPECT_TRUE(IsGifStream(gif));
  EXPECT_EQ(gif.Position(), 0);
  EXPECT_FALSE(IsGifStream(png));
  EXPECT_FALSE(IsGifStream(shortOne));
}

}  // namespace
}  // namespace tsq
