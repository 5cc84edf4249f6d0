#pragma once
// What the tests of the shader items share: the built data archive mounted once per process, a
// log that keeps what it receives, source textures of known pixels, and the pixels of a result.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/logger.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "gl/bitmap_data.h"
#include "gl/format_descriptor.h"
#include "items/texture_item.h"
#include "tests/foundation/log_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/item_test_fixture.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {

// The archive that the build packs from data/, where the program's own files live.
inline void MountBuiltDataArchive() {
  static std::once_flag once;
  std::call_once(once, [] {
    VfsManager().AddOverlay(100, "", std::make_unique<TvfsTarArchive>(std::string(TSQ_BINARY_DIR) + "/bin/tsq.data", ""));
  });
}

using TRgba = std::array<uint8_t, 4>;
// A channel value in 0 .. 1 per channel; channels a format lacks read as 1 (alpha) or as red
// (the grey formats' green and blue), the way GL samples them. Named apart from the kit's packed
// TColor, which the form tests in this namespace use beside it.
using TColorF = std::array<double, 4>;

// An RGBA8 picture of the given pixels in one row.
inline std::unique_ptr<TglBitmapData> PictureOf(const std::vector<TRgba>& pixels) {
  const int64_t size = static_cast<int64_t>(pixels.size()) * 4;
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int c = 0; c < 4; ++c) buffer[static_cast<int64_t>(i * 4 + c)] = pixels[i][c];
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), tfRGBA8ub4, static_cast<int32_t>(pixels.size()), 1);
  return data;
}

// An RGBA8 picture of width x height whose pixel (x, y) is at(x, y); row y = 0 is the first row
// of the data, the bottom row of the texture.
template <class At>
std::unique_ptr<TglBitmapData> PictureOf(int32_t width, int32_t height, At at) {
  TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{width} * height * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const TRgba pixel = at(x, y);
      for (int c = 0; c < 4; ++c) buffer[(int64_t{y} * width + x) * 4 + c] = pixel[c];
    }
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), tfRGBA8ub4, width, height);
  return data;
}

inline int32_t PixelCount(const TglBitmapData& data) { return data.GetWidth() * std::max(data.GetHeight(), 1); }

inline TColorF ColorAt(const TglBitmapData& data, int32_t index) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  const TglBitmapPixel pixel = testing_bitmap::PixelAt(data, index);
  TColorF color{};
  for (int c = 0; c < 4; ++c) color[c] = d.Range()[c] ? double(pixel.data[c]) / d.Range()[c] : 1.0;
  if (d.IsGrayscale()) color[1] = color[2] = color[0];
  return color;
}

}  // namespace tsq::test

namespace tsq {

using testing_bitmap::ExpectSamePixels;

// Item tests whose items load the program's own shader files.
class ShaderItemTest : public ItemTest {
protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    test::MountBuiltDataArchive();
  }

  // A texture item holding pixels (one row) converted to format, loaded and idle.
  TItemPtr<TTextureItem> Source(const std::vector<test::TRgba>& pixels, TglBitmapFormat format) {
    return Source(*test::PictureOf(pixels), format);
  }

  // A texture item holding picture converted to format, loaded and idle.
  TItemPtr<TTextureItem> Source(TglBitmapData& picture, TglBitmapFormat format) {
    const std::string file = dir_.File("source" + std::to_string(files_++) + ".raw");
    {
      TFileStream stream(file, fmCreate);
      picture.SaveToStream(stream, ftRAW);
    }
    auto texture = CreateItem<TTextureItem>();
    texture->LoadFromFile(file, format);
    EXPECT_TRUE(WaitIdle(*texture));
    return texture;
  }

  test::TempDir dir_;
  int files_ = 0;
};

}  // namespace tsq
