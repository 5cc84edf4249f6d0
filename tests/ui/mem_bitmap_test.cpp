// The memory bitmap: sizes and their limits, bounds of pixel access, fills, copies, resampling
// against hand-computed pixels, references, and drawing onto and capturing from a canvas.
#include <gtest/gtest.h>

#include <string>

#include "kit/bitmap.h"
#include "ui/mem_bitmap.h"

namespace tsq {
namespace {

// Checks the memory bitmap by writing a few known pixels, running one operation and comparing
// results with values worked out by hand. A pixel is 0xAARRGGBB, whereas the colour values given
// to FillColor, ColorToPixel and the canvas brush have red in the low byte, so 0x0000FF means red
// there. Expected values therefore depend on which of the two forms a call takes. Failures are
// compared as text through MessageOf, which lets one table hold both accepted and refused input.
constexpr TMemPixel kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Joins the class name and the message, so a test pins both the type of an exception and its text.
// Only Exception and its descendants are turned into text; anything else passes through and fails
// the test.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "no exception";
}

// The product must be checked before it is narrowed: 46341 squared is 2147488281, just above the
// 32-bit signed limit of 2147483647. A negative or zero side is no error and gives an empty image.
TEST(MemBitmapSize, SizesInSixtyFourBitsAndTheirErrors) {
  struct Case {
    int w, h;
    std::string error;
    int count;
  };
  for (const Case& c : std::vector<Case>{{3, 2, "", 6},
                                         {-4, 7, "", 0},
                                         {0, 0, "", 0},
                                         {65536, 65536, "EOutOfMemory: Image too big", 0},  // 2^32 wraps to 0
                                         {65537, 65537, "EOutOfMemory: Image too big", 0},  // wraps to 131073
                                         {46341, 46341, "EOutOfMemory: Image too big", 0}}) {
    // Starting from one pixel tells a kept image (count 1) from an emptied one (count 0) after a
    // refused size.
    TMemBitmap bitmap(1, 1);
    const std::string message = MessageOf([&] { bitmap.SetSize(c.w, c.h); });
    if (c.error.empty()) {
      EXPECT_EQ(message, "no exception") << c.w << "x" << c.h;
      EXPECT_EQ(bitmap.PixelCount(), c.count);
    } else {
      EXPECT_EQ(message, c.error) << c.w << "x" << c.h;
      EXPECT_EQ(bitmap.PixelCount(), 1) << "a refused size keeps the image";
    }
  }
}

TEST(MemBitmapPixels, AccessOutsideTheImageIsHarmless) {
  TMemBitmap bitmap(3, 2);
  bitmap.SetPixel(2, 1, kRed);
  // Each coordinate needs its own check. By index alone, (3, 0) is 0 * 3 + 3 = 3, which is inside
  // the buffer but belongs to (0, 1).
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    bitmap.SetPixel(x, y, kBlue);
    EXPECT_EQ(bitmap.GetPixel(x, y), kTransparentPixel);
    EXPECT_EQ(bitmap.GetColor(x, y), TFPColor{});
  }
  EXPECT_EQ(bitmap.Scanline(1)[2], kRed);
  EXPECT_EQ(MessageOf([&] { bitmap.Scanline(2); }), "ERangeError: Scanline: out of bounds");
  EXPECT_EQ(MessageOf([&] { bitmap.Scanline(-1); }), "ERangeError: Scanline: out of bounds");
  // Index 5 is left out because it is the red pixel, 1 * 3 + 2; the five before it must be
  // untouched by the refused writes.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bitmap.Data()[i], kTransparentPixel) << i;
}

// Widening repeats the byte, 0x80 becoming 0x8080, so that 0xFF reaches the full 0xFFFF. Narrowing
// cuts off the low byte without rounding: 0x12FF gives 0x12, not 0x13.
TEST(MemBitmapPixels, SixteenBitColoursWidenAndTakeTheHighByte) {
  TMemBitmap bitmap(1, 1);
  bitmap.SetPixel(0, 0, 0x80FF0102);
  EXPECT_EQ(bitmap.GetColor(0, 0), (TFPColor{0xFFFF, 0x0101, 0x0202, 0x8080}));
  bitmap.SetColor(0, 0, TFPColor{0x12FF, 0x3400, 0x56AA, 0xFF01});
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF123456u);
  EXPECT_EQ(ColorToPixel(0x00332211), 0xFF112233u);
  EXPECT_EQ(PixelToColor(0x80112233), 0x00332211u);
}

// Ranges count pixels row after row. The part before the image uses up the count instead of
// shifting the range: start -2 with count 4 covers -2 to 1, so only pixels 0 and 1 are filled.
TEST(MemBitmapFill, RangesAreClippedToTheImage) {
  struct Case {
    int64_t start, count;
    std::string filled;
  };
  for (const Case& c : std::vector<Case>{{-2, 4, "XX...."},
                                         {4, 10, "....XX"},
                                         {1, 2, ".XX..."},
                                         {2, -3, "......"},
                                         {6, 1, "......"},
                                         {-10, 100, "XXXXXX"}}) {
    TMemBitmap bitmap(3, 2);
    bitmap.FillRange(kRed, c.start, c.count);
    std::string filled;
    for (int i = 0; i < 6; ++i) filled += bitmap.Data()[i] == kRed ? 'X' : '.';
    EXPECT_EQ(filled, c.filled) << c.start << " + " << c.count;
  }
  TMemBitmap bitmap(2, 1);
  bitmap.FillColor(0x0000FF);
  EXPECT_EQ(bitmap.GetPixel(1, 0), kRed);
}

TEST(MemBitmapPutImage, ClipsAndCopiesOnlyOpaquePixelsInModeOne) {
  TMemBitmap source(2, 2);
  source.SetPixel(0, 0, kRed);
  source.SetPixel(1, 0, 0x80FFFFFF);
  source.SetPixel(0, 1, kBlue);
  // Mode 0 copies each pixel as it is, alpha included, so transparent source pixels replace the
  // white. In mode 1 the target stays white wherever the source alpha is below 255.
  for (int mode : {0, 1}) {
    TMemBitmap target(3, 3);
    target.Fill(kWhite);
    target.PutImage(-1, 2, source, mode);  // only the source's top right pixel lands, at (0, 2)
    target.PutImage(2, -1, source, mode);  // only its bottom left, at (2, 0)
    // Covers (1, 1) to (2, 2), leaving the corners written by the two clipped calls alone; the
    // source's unset pixel lands at (2, 2).
    target.PutImage(1, 1, source, mode);
    target.PutImage(5, 0, source, mode);  // entirely outside
    EXPECT_EQ(target.GetPixel(0, 2), mode == 0 ? 0x80FFFFFFu : kWhite) << mode;
    EXPECT_EQ(target.GetPixel(2, 0), kBlue) << mode;
    EXPECT_EQ(target.GetPixel(1, 1), kRed) << mode;
    EXPECT_EQ(target.GetPixel(2, 1), mode == 0 ? 0x80FFFFFFu : kWhite) << mode;
    EXPECT_EQ(target.GetPixel(2, 2), mode == 0 ? kTransparentPixel : kWhite) << mode;
    EXPECT_EQ(target.GetPixel(0, 0), kWhite) << mode;
  }
}

// Each target pixel averages its block, with colours weighted by alpha so that transparent pixels
// thin the result without darkening it. Red over the block is 255 * 255 / 510 = 127.5, where a
// plain average would give 63.75; alpha is 510 / 4 = 127.5.
TEST(MemBitmapResample, DownscaleAveragesBlocksWeightedByAlpha) {
  TMemBitmap source(4, 2);
  // Block 0: red, blue and two transparent; block 1: four transparent.
  source.SetPixel(0, 0, kRed);
  source.SetPixel(1, 1, kBlue);
  TMemBitmapRef half = TMemBitmapRef::Adopt(source.Resample(2, 1));
  EXPECT_EQ(half->GetPixel(0, 0), 0x80800080u);  // colour (127.5, 0, 127.5), alpha 127.5: halves to even
  // A block whose alphas sum to zero has no weight to divide by and must come out transparent.
  EXPECT_EQ(half->GetPixel(1, 0), kTransparentPixel);

  // Three columns onto two: blocks of one and two columns tile the source.
  TMemBitmap row(3, 1);
  row.SetPixel(0, 0, kBlack);
  row.SetPixel(1, 0, kWhite);
  row.SetPixel(2, 0, 0xFF000000 | 0x404040);
  TMemBitmapRef two = TMemBitmapRef::Adopt(row.Resample(2, 1));
  EXPECT_EQ(two->GetPixel(0, 0), kBlack);
  EXPECT_EQ(two->GetPixel(1, 0), 0xFFA0A0A0u);  // (255 + 64) / 2 = 159.5
}

TEST(MemBitmapResample, UpscaleBlendsNeighboursWithCosineWeights) {
  TMemBitmap source(2, 2);
  source.SetPixel(0, 0, kBlack);
  source.SetPixel(1, 0, 0xFFC8C8C8);
  source.SetPixel(0, 1, kBlack);
  source.SetPixel(1, 1, 0xFFC8C8C8);
  // Target column x lies at x / 4 between the two source columns, and its weight is (1 - cos(pi *
  // t)) / 2. At t = 0.25 that is 0.146, and 0.146 * 200 rounds to 29.
  TMemBitmapRef wide = TMemBitmapRef::Adopt(source.Resample(5, 2));
  // Columns at 0, 0.25, 0.5, 0.75, 1 of the way: weights 0, 0.146, 0.5, 0.854, 1 of 200.
  const uint32_t expected[5] = {0, 29, 100, 171, 200};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(wide->GetPixel(x, 1), 0xFF000000u | expected[x] * 0x010101u) << x;

  TMemBitmap fade(2, 1);  // one row high: doubled first
  fade.SetPixel(0, 0, 0xC8FF0000);
  TMemBitmapRef big = TMemBitmapRef::Adopt(fade.Resample(3, 4));
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(big->GetPixel(0, y), 0xC8FF0000u) << y;
    // Halfway between alpha 200 and 0 the alpha is 100, or 0x64, while red stays 0xFF because the
    // transparent neighbour adds no colour.
    EXPECT_EQ(big->GetPixel(1, y), 0x64FF0000u) << y;  // the colour by alpha, half the alpha
    EXPECT_EQ(big->GetPixel(2, y), kTransparentPixel) << y;
  }

  TMemBitmap dot(1, 1);
  dot.SetPixel(0, 0, kBlue);
  TMemBitmapRef filled = TMemBitmapRef::Adopt(dot.Resample(3, 2));
  EXPECT_EQ(filled->GetPixel(2, 1), kBlue);
}

TEST(MemBitmapResample, MixedDirectionsAndEmptyImages) {
  TMemBitmap source(4, 2);
  for (int x = 0; x < 4; ++x) {
    source.SetPixel(x, 0, x < 2 ? kBlack : kWhite);
    source.SetPixel(x, 1, x < 2 ? kBlack : kWhite);
  }
  // Columns shrink by averaging pairs while rows grow by blending. Both source rows are alike, so
  // all five result rows must match.
  TMemBitmapRef mixed = TMemBitmapRef::Adopt(source.Resample(2, 5));  // narrower, taller
  ASSERT_EQ(mixed->Width(), 2);
  ASSERT_EQ(mixed->Height(), 5);
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(mixed->GetPixel(0, y), kBlack) << y;
    EXPECT_EQ(mixed->GetPixel(1, y), kWhite) << y;
  }
  TMemBitmapRef same = TMemBitmapRef::Adopt(source.Resample(4, 2));
  // Even at an unchanged size the result is a separate bitmap, never the source itself.
  EXPECT_NE(same.get(), &source);
  EXPECT_EQ(same->GetPixel(3, 1), kWhite);

  TMemBitmap empty(0, 0);
  TMemBitmapRef fromEmpty = TMemBitmapRef::Adopt(empty.Resample(3, 3));
  EXPECT_EQ(fromEmpty->PixelCount(), 9);
  EXPECT_EQ(fromEmpty->GetPixel(1, 1), kTransparentPixel);
  TMemBitmapRef toEmpty = TMemBitmapRef::Adopt(source.Resample(0, 7));
  EXPECT_EQ(toEmpty->PixelCount(), 0);
}

// A new bitmap starts with one reference, owned by its creator. MakeUnique on a shared bitmap
// gives up the caller's reference to it and returns a clone holding one of its own, so the caller
// must go on with the returned pointer.
TEST(MemBitmapReferences, ReleaseFreesAtZeroAndMakeUniqueClonesWhenShared) {
  auto* bitmap = new TMemBitmap(1, 1);
  bitmap->SetPixel(0, 0, kRed);
  EXPECT_EQ(bitmap->MakeUnique(), bitmap);
  bitmap->AddRef();
  TMemBitmap* unique = bitmap->MakeUnique();
  ASSERT_NE(unique, bitmap);
  EXPECT_EQ(bitmap->RefCount(), 1);
  EXPECT_EQ(unique->RefCount(), 1);
  EXPECT_EQ(unique->GetPixel(0, 0), kRed);
  TMemBitmap::Release(unique);
  TMemBitmap::Release(bitmap);  // freed here; ASan sees a double free or a leak otherwise
  TMemBitmap::Release(nullptr);
}

TEST(MemBitmapCanvas, DrawToBlendsAndCaptureReadsTheCanvasOverTheFill) {
  TBitmap screen(4, 3);
  screen.Canvas().Brush().Color = 0x00FF00;
  screen.Canvas().FillRect(Rect(0, 0, 4, 3));
  TMemBitmap picture(2, 2);
  picture.SetPixel(0, 0, kRed);
  picture.SetPixel(1, 0, 0x80000000);
  picture.DrawTo(screen.Canvas(), 1, 1);
  EXPECT_EQ(screen.GetPixel(1, 1), kRed);
  const uint32_t halfGreen = screen.GetPixel(2, 1);  // half black over green
  // The mask leaves out green, the one channel whose blended value may differ by rounding; alpha
  // must be opaque, red and blue zero.
  EXPECT_EQ(halfGreen & 0xFFFF00FF, 0xFF000000u);
  EXPECT_NEAR(double(halfGreen >> 8 & 0xFF), 127.5, 1);
  EXPECT_EQ(screen.GetPixel(1, 2), 0xFF00FF00u);  // transparent: untouched
  picture.SetPixel(0, 1, kBlue);                   // a change is drawn the next time
  picture.DrawTo(screen.Canvas(), 1, 1);
  EXPECT_EQ(screen.GetPixel(1, 2), kBlue);

  TMemBitmap captured(3, 3);
  // Captures screen columns 2 to 4 and rows 1 to 3 of a 4 by 3 canvas. Column 4 and row 3 do not
  // exist, so those pixels keep the fill colour, made opaque.
  captured.CaptureBackground(screen.Canvas(), 2, 1, 0xFFFFFF);  // one column and one row beyond
  EXPECT_EQ(captured.GetPixel(0, 0), screen.GetPixel(2, 1));
  EXPECT_EQ(captured.GetPixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(captured.GetPixel(2, 0), kWhite);
  EXPECT_EQ(captured.GetPixel(0, 2), kWhite);
}

}  // namespace
}  // namespace tsq
