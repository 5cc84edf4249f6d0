// GIFs written by an independent encoder (ImageMagick) composite frame by frame exactly as its
// own coalesced frames.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/picture/gif_builder.h"
#include "ui/animated_gif.h"

namespace tsq {
namespace {

class ImageMagickGif : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    folder_ = std::make_unique<test::TempDir>("tsq-gif");
    dir_ = folder_->Path().string();
  }

  std::string Convert(const std::string& arguments, const std::string& name) {
    const std::string path = dir_ + "/" + name;
    const std::string command = "cd " + dir_ + " && convert " + arguments + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  // Every frame composited by us, against ImageMagick's coalesced frames as raw RGBA.
  void ExpectSameAsCoalesced(const std::string& gifPath) {
    const std::string raw = dir_ + "/coalesced.rgba";
    const std::string command = "convert " + gifPath + " -coalesce -depth 8 RGBA:" + raw;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> expected = test::ReadFileBytes(raw);

    TMemoryStream stream = test::StreamOf(test::ReadFileBytes(gifPath));
    TAnimatedGif gif(stream);
    double now = 0;
    gif.SetClock([&] { return now; });
    const size_t framePixels = size_t(gif.GetWidth()) * gif.GetHeight();
    ASSERT_GT(framePixels, 0u);
    ASSERT_EQ(expected.size(), framePixels * 4 * gif.Frames().size());
    for (size_t f = 0; f < gif.Frames().size(); ++f) {
      if (f > 0) now += gif.Frames()[f - 1].Delay + 0.5;
      gif.Step(gif.GetWidth(), gif.GetHeight());
      ASSERT_EQ(gif.CurrentFrame(), static_cast<int>(f));
      const TMemBitmap& ours = *gif.Scaled();
      for (size_t i = 0; i < framePixels; ++i) {
        const uint8_t* e = &expected[(f * framePixels + i) * 4];
        const TMemPixel p = ours.Data()[i];
        ASSERT_EQ(PixelAlpha(p), e[3]) << "frame " << f << " pixel " << i;
        if (e[3] == 0) continue;
        const TMemPixel want = 0xFF000000u | uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
        ASSERT_EQ(p, want) << "frame " << f << " pixel " << i;
      }
    }
  }

  // Whether any image of the file brings a colour table of its own.
  static bool HasLocalColorTable(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return false;
    bool local = false;
    if (DGifSlurp(gif) == GIF_OK) {
      for (int i = 0; i < gif->ImageCount; ++i) local = local || gif->SavedImages[i].ImageDesc.ColorMap;
    }
    DGifCloseFile(gif, &error);
    return local;
  }

  std::unique_ptr<test::TempDir> folder_;
  std::string dir_;
};

// A background that stays, then patches with the disposal under test, some with transparent
// borders, each placed on the screen. (ImageMagick restores a first frame of disposal 3 to that
// frame itself, where the format restores to what was before it: nothing.)
std::string Frames(const std::string& dispose) {
  return "-delay 7 -dispose None -page 24x16+0+0 -size 24x16 xc:red -dispose " + dispose +
         " -page +4+3 -size 8x6 xc:blue"
         " -page +10+6 \\( -size 9x7 xc:none -fill lime -draw \"rectangle 2,1 6,5\" \\)"
         " -page +2+9 \\( -size 12x5 xc:none -fill yellow -draw \"rectangle 0,0 5,4\" \\) -loop 0";
}

TEST_F(ImageMagickGif, EachDisposalMethodCompositesAsCoalesced) {
  for (const std::string dispose : {"None", "Background", "Previous"}) {
    SCOPED_TRACE(dispose);
    ExpectSameAsCoalesced(Convert(Frames(dispose), "dispose.gif"));
  }
}

TEST_F(ImageMagickGif, InterlacedFramesWithLocalColourTablesCompositeAsCoalesced) {
  const std::string path =
      Convert("-delay 5 -dispose None -interlace Line -size 20x13 gradient:red-blue"
              " -page +3+2 -size 9x9 gradient:yellow-green -page +9+5 \\( -size 7x6 xc:none -fill white "
              "-draw \"circle 3,3 3,1\" \\) -loop 0",
              "interlaced.gif");
  EXPECT_TRUE(HasLocalColorTable(path));
  ExpectSameAsCoalesced(path);
}

}  // namespace
}  // namespace tsq
