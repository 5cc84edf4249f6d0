// Images made and read by an independent encoder (ImageMagick's convert): our readers must see
// the pixels it wrote, and it must see the pixels our writers wrote.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;

// Pixels as r, g, b, a per pixel, each channel scaled to 0..range (a = range without alpha).
std::vector<uint32_t> Rgba(const TglBitmapData& data, uint32_t range) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  // One factor is widened before the multiplication, so the product is computed in 64 bits.
  const int64_t count = int64_t{data.GetWidth()} * data.GetHeight();
  std::vector<uint32_t> out;
  for (int64_t i = 0; i < count; ++i) {
    TglBitmapPixel pixel = testing_bitmap::PixelAt(data, i);
    for (int c = 0; c < kChannelCount; ++c) {
      const uint32_t from = d.Range()[c];
      // A range of 0 means the format lacks the channel: a missing colour reads as 0, a missing
      // alpha as opaque. Other values are scaled and rounded to nearest: 16 in a channel of range
      // 31 becomes 16 / 31 * 255 + 0.5 = 132.1, stored as 132.
      out.push_back(from == 0 ? (c == 3 ? range : 0)
                              : static_cast<uint32_t>(double(pixel.data[c]) / from * range + 0.5));
    }
  }
  return out;
}

class ImageMagickFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping here returns from SetUp, so the test body does not run and the folder is not made.
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    // One folder per test: ctest runs the tests of this file in parallel.
    dir_ = std::string(TSQ_BINARY_DIR) + "/image_files_test/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // With -p an existing folder is no error, so a second run reuses it and overwrites its files.
    ASSERT_EQ(std::system(("mkdir -p " + dir_).c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // The arguments become part of a shell command line, so a path in them must not contain spaces.
  // The ASSERT returns from this helper only; the calling test goes on with the failure recorded.
  void Convert(const std::string& arguments) {
    ASSERT_EQ(std::system(("convert " + arguments + " 2>&1").c_str()), 0) << arguments;
  }

  // A portable arbitrary map of the given channels (1 grey, 2 grey-alpha, 3 RGB, 4 RGBA).
  std::string WritePam(const std::string& name, int width, int height, int channels, int maxval,
                       std::vector<uint32_t>& samples) {
    // The index is the channel count, which is why the first entry is an empty placeholder.
    static const char* kTypes[] = {"", "GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
    // The seed depends only on width and channels, so each run makes the same picture: 7 wide with
    // 3 channels seeds with 220.
    std::mt19937 random(width * 31 + channels);
    samples.clear();
    std::string body;
    for (int i = 0; i < width * height * channels; ++i) {
      const uint32_t v = random() % (maxval + 1);
      samples.push_back(v);
      // A PAM file stores samples of a maxval above 255 in two bytes, high byte first: 0x1234 is
      // written as 12 34. Up to 255 a sample is one byte.
      if (maxval > 255) body.push_back(static_cast<char>(v >> 8));
      body.push_back(static_cast<char>(v & 0xFF));
    }
    const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                               "\nDEPTH " + std::to_string(channels) + "\nMAXVAL " + std::to_string(maxval) +
                               "\nTUPLTYPE " + kTypes[channels] + "\nENDHDR\n";
    const std::string path = Path(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), file);
    std::fwrite(body.data(), 1, body.size(), file);
    std::fclose(file);
    return path;
  }

  // Reads what convert wrote as 8- or 16-bit RGBA samples.
  std::vector<uint32_t> ReadBackRgba(const std::string& file, int depth) {
    // Each call overwrites the same raw file, so its contents belong to the latest call only.
    const std::string raw = Path("readback.rgba");
    // convert keeps a TGA's row order as stored and only notes the origin: -auto-orient applies it.
    Convert(file + " -auto-orient -depth " + std::to_string(depth) + " -endian MSB rgba:" + raw);
    std::vector<uint32_t> out;
    FILE* in = std::fopen(raw.c_str(), "rb");
    int c;
    while ((c = std::fgetc(in)) != EOF) {
      // The high byte comes first because convert was told -endian MSB. The cast to 32 bits before
      // the shift keeps both bytes in one sample.
      if (depth == 16) out.push_back(static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(std::fgetc(in)));
      else out.push_back(static_cast<uint32_t>(c));
    }
    std::fclose(in);
    return out;
  }

  // Brings samples of 1 to 4 channels to the layout that Rgba and ReadBackRgba return. Grey is
  // repeated for red, green and blue, and a missing alpha becomes range: the grey-alpha pair 10,
  // 200 gives 10, 10, 10, 200.
  static std::vector<uint32_t> ExpandToRgba(const std::vector<uint32_t>& samples, int channels, uint32_t range) {
    std::vector<uint32_t> out;
    // Steps a whole pixel at a time, so the number of samples must be a multiple of channels.
    for (size_t i = 0; i < samples.size(); i += channels) {
      const bool grey = channels <= 2;
      out.push_back(samples[i]);
      out.push_back(grey ? samples[i] : samples[i + 1]);
      out.push_back(grey ? samples[i] : samples[i + 2]);
      out.push_back(channels == 2 ? samples[i + 1] : channels == 4 ? samples[i + 3] : range);
    }
    return out;
  }

  std::string dir_;
};

TEST_F(ImageMagickFiles, OurReadersSeeThePixelsConvertWrote) {
  struct Case {
    int channels, maxval;
    std::string output;
  };
  // Each output string holds convert's options and ends in a format prefix with its colon. The
  // file path is appended directly to it, so the prefix and not the extension decides what convert
  // writes.
  const Case cases[] = {
      {1, 255, "png:"}, {2, 255, "png:"}, {3, 255, "png:"}, {4, 255, "png:"}, {3, 65535, "png:"},
      {4, 65535, "png:"}, {1, 65535, "png:"}, {3, 255, "-interlace PNG png:"}, {3, 255, "PNG8:"},
      {3, 255, "BMP3:"}, {4, 255, "BMP:"}, {1, 255, "-type Palette -compress None BMP3:"},
      {3, 255, "-type Palette -compress None BMP3:"},
      {3, 255, "tga:"}, {4, 255, "tga:"}, {3, 255, "-compress RLE tga:"}, {4, 255, "-compress RLE tga:"},
      {4, 255, "-define dds:compression=none dds:"}, {3, 255, "-define dds:compression=none dds:"},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::vector<uint32_t> samples;
    // PNG8 and palette BMPs hold at most 256 colours: keep those images small.
    const std::string pam = WritePam("source.pam", 7, 5, c.channels, c.maxval, samples);
    // TGA has no magic number: convert needs the extension to read the file back.
    std::string lower = c.output;
    // The prefixes come in both cases, such as BMP3: and tga:, so the search for the extension
    // works on a lower-case copy.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const char* extension = lower.find("tga") != std::string::npos   ? ".tga"
                            : lower.find("bmp") != std::string::npos ? ".bmp"
                            : lower.find("dds") != std::string::npos ? ".dds"
                                                                      : ".png";
    // The running number gives each case its own file, so a failing one can be looked at
    // afterwards; the first TGA case is made13.tga.
    const std::string file = Path("made" + std::to_string(index++) + extension);
    Convert(pam + " " + c.output + file);
    TglBitmapData data;
    ASSERT_NO_THROW(data.LoadFromFile(file)) << c.output;
    ASSERT_EQ(data.GetWidth(), 7) << c.output;
    ASSERT_EQ(data.GetHeight(), 5) << c.output;
    // Compared with what convert itself reads back, since it may quantise (palettes).
    const uint32_t range = c.maxval;
    // Both sides use the source's scale: Rgba scales to maxval, and convert writes 16-bit samples
    // for 65535 and 8-bit ones for 255. A palette picture is compared after convert's own
    // reduction of colours, not with the random source.
    EXPECT_EQ(Rgba(data, range), ReadBackRgba(file, c.maxval > 255 ? 16 : 8))
        << c.output << " " << c.channels << " channels, loaded as " << BitmapFormatName(data.Format());
    if (c.maxval > 255) {
      EXPECT_GT(data.GetFormatDescriptor().Range().r, 255u) << "16 bits kept";
    }
  }
}

TEST_F(ImageMagickFiles, ConvertSeesThePixelsOurWritersWrote) {
  struct Case {
    TglBitmapFormat format;
    TglBitmapFileType type;
    int depth;
    bool alphaSeen = true;  // a 40-byte BMP info header has no room for an alpha mask others read
  };
  // The depth is what convert is asked to read back. The format with 10-bit colours needs 16,
  // since 8 bits could not tell all its values apart.
  const Case cases[] = {
      {tfRGB8ub3, ftPNG, 8},   {tfRGBA8ub4, ftPNG, 8},  {tfLuminance8ub1, ftPNG, 8},
      {tfLuminance8Alpha8ub2, ftPNG, 8}, {tfRGBA16us4, ftPNG, 16}, {tfR5G6B5us1, ftPNG, 8},
      {tfA2RGB10ui1, ftPNG, 16},
      {tfBGR8ub3, ftBMP, 8},   {tfRGB8ub3, ftBMP, 8},   {tfLuminance8ub1, ftBMP, 8},
      {tfXRGB8ui1, ftBMP, 8},  {tfARGB8ui1, ftBMP, 8, false}, {tfRGBA8ub4, ftBMP, 8, false},
      {tfBGR8ub3, ftTGA, 8},   {tfRGB8ub3, ftTGA, 8},   {tfBGRA8ub4, ftTGA, 8},
      {tfRGBA8ub4, ftTGA, 8},  {tfLuminance8ub1, ftTGA, 8},
  };
  int index = 0;
  for (const Case& c : cases) {
    auto image = MakeImage(c.format, 6, 3, index);
    // The file type is used as the index, so the order of this list must follow the values of
    // TglBitmapFileType.
    static const char* kExtensions[] = {"png", "jpg", "dds", "tga", "bmp", "raw"};
    const std::string file = Path("ours" + std::to_string(index++) + "." + kExtensions[c.type]);
    {
      // The inner block ends the stream's life before convert opens the file.
      TFileStream stream(file, fmCreate);
      image->SaveToStream(stream, c.type);
    }
    const uint32_t range = c.depth == 16 ? 65535 : 255;
    std::vector<uint32_t> expected = Rgba(*image, range);
    if (!c.alphaSeen) {
      // Alpha is every fourth sample, starting at index 3. Where other readers see no alpha,
      // convert reports opaque pixels, so the expectation is set to the full range whatever the
      // image held.
      for (size_t i = 3; i < expected.size(); i += 4) expected[i] = range;
    }
    EXPECT_EQ(ReadBackRgba(file, c.depth), expected) << BitmapFormatName(c.format) << " as " << kExtensions[c.type];
  }
}

TEST_F(ImageMagickFiles, JpegInBothDirectionsStaysClose) {
  std::vector<uint32_t> samples;
  // A smooth picture, so that JPEG at high quality keeps every sample within a few steps.
  const int width = 16, height = 16;
  std::string pam = Path("smooth.ppm");
  {
    FILE* file = std::fopen(pam.c_str(), "wb");
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Red runs from 40 to 160 across and green likewise downwards, in steps of 8, while blue
        // is constant. The values stay well away from 0 and 255, so JPEG's rounding errors aren't
        // clipped.
        const int rgb[3] = {x * 8 + 40, y * 8 + 40, 120};
        for (int v : rgb) {
          std::fputc(v, file);
          samples.push_back(static_cast<uint32_t>(v));
        }
      }
    }
    std::fclose(file);
  }
  const std::vector<uint32_t> expected = ExpandToRgba(samples, 3, 255);
  // JPEG is lossy, so samples may differ by up to 8. A different sample count fails at once, which
  // also catches a wrong picture size.
  auto near = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // The samples are unsigned: without the casts 3 - 5 would wrap to a huge number instead of
      // giving -2.
      if (std::abs(int(a[i]) - int(b[i])) > 8) return false;
    }
    return true;
  };
  const std::string jpeg = Path("made.jpg");
  Convert(pam + " -quality 98 " + jpeg);
  TglBitmapData data;
  data.LoadFromFile(jpeg);
  EXPECT_EQ(data.Format(), tfRGB8ub3);
  EXPECT_TRUE(near(Rgba(data, 255), expected));

  const std::string ours = Path("ours.jpg");
  {
    TFileStream stream(ours, fmCreate);
    // This saves the picture loaded from convert's JPEG, so the samples have gone through two
    // lossy encodings when they are compared with the original. It must happen before data is
    // loaded again with the grey file below.
    data.SaveToStream(stream, ftJPEG);
  }
  EXPECT_TRUE(near(ReadBackRgba(ours, 8), expected));
  // A grey JPEG has a single component, and the reader must keep it as luminance rather than
  // expand it to RGB.
  Convert(pam + " -colorspace Gray " + Path("grey.jpg"));
  data.LoadFromFile(Path("grey.jpg"));
  EXPECT_EQ(data.Format(), tfLuminance8ub1);
}

}  // namespace
}  // namespace tsq
