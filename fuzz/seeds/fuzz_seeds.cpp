// Writes seed inputs for the image reader targets with the program's own writers: a small image
// in every pixel format each writer takes, one file per format, in <out>/<target>/. The files
// ImageMagick and other programs write live beside the targets, in fuzz/corpus/.
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/exception.h"
#include "gl/bitmap_data.h"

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
  return 0;
}
