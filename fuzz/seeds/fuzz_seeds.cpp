// Writes seed inputs for the image reader targets with the program's own writers: a small image
// in every pixel format each writer takes, one file per format, in <out>/<target>/. Besides, the
// heads of the hostile pictures (headers claiming gigabytes of pixels), so that the readers'
// refusal of them stays in place. The files ImageMagick and other programs write live beside the
// targets, in fuzz/corpus/.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "gl/bitmap_data.h"
#include "tests/support/hostile_pictures.h"

namespace {

using namespace tsq;

struct FileKind {
  TglBitmapFileType type;
  const char* target;
};

constexpr FileKind kKinds[] = {{ftPNG, "png"}, {ftJPEG, "jpeg"}, {ftDDS, "dds"},
                               {ftTGA, "tga"}, {ftBMP, "bmp"},   {ftRAW, "raw"}};

// A 5 x 3 image (odd sizes show row padding) of varied bytes in format; compressed formats get
// 8 x 8 of blocks.
void FillImage(TglBitmapData& image, TglBitmapFormat format) {
  const bool compressed = TFormatDescriptor::Get(format).IsCompressed();
  const int32_t width = compressed ? 8 : 5, height = compressed ? 8 : 3;
  TglBitmapDimension dimension;
  dimension.SetWidth(width);
  dimension.SetHeight(height);
  const int64_t size = TFormatDescriptor::Get(format).GetImageSize(dimension);
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  for (int64_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i * 37 + 11);
  image.SetData(std::move(buffer), format, width, height);
}

bool WriteSeed(const FileKind& kind, TglBitmapFormat format, const std::filesystem::path& dir) {
  TglBitmapData image;
  FillImage(image, format);
  TMemoryStream stream;
  try {
    image.SaveToStream(stream, kind.type);
  } catch (const Exception&) {
    return false;  // the writer does not take this format
  }
  if (stream.Size() == 0) return false;
  const std::filesystem::path file = dir / (std::string(BitmapFormatName(format)) + "." + kind.target);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  std::fwrite(stream.Memory(), 1, static_cast<size_t>(stream.Size()), out);
  return std::fclose(out) == 0;
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The first bytes are all a reader needs to refuse these files, and what mutations start from.
constexpr size_t kHostileHead = 4096;

void WriteHostileSeeds(const std::filesystem::path& root) {
  struct THostileSeed {
    test::THostilePicture picture;
    std::vector<const char*> targets;
  };
  const THostileSeed seeds[] = {{test::RunLengthTga(), {"tga", "image"}},
                                {test::ZeroPng(), {"png", "image", "kit_bitmap"}},
                                {test::WideGif(), {"gif_reader"}},
                                {test::OneBitBmp(), {"bmp", "image", "kit_bitmap"}}};
  for (const THostileSeed& seed : seeds) {
    const std::vector<uint8_t>& bytes = seed.picture.bytes;
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + std::min(bytes.size(), kHostileHead));
    for (const char* target : seed.targets) WriteFile(root / target / ("hostile-" + seed.picture.name), head);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const FileKind& kind : kKinds) {
    // The target of LoadFromStream gets every kind of file too.
    for (const char* target : {kind.target, "image"}) {
      const std::filesystem::path dir = root / target;
      std::filesystem::create_directories(dir);
      int written = 0;
      for (int f = tfEmpty + 1; f < kBitmapFormatCount; ++f) {
        written += WriteSeed(kind, static_cast<TglBitmapFormat>(f), dir);
      }
      if (std::string(target) != "image") std::printf("%s: %d seeds\n", target, written);
    }
  }
  WriteHostileSeeds(root);
  return 0;
}
