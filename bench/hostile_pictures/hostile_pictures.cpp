// Loads each hostile picture of the bad-input report with the reader it was made for and prints
// how long the refusal took and what it said; /usr/bin/time -v around it gives the peak memory.
// The tests assert the refusals and a memory bound; the times are measured here, not there.
//   tsq_bench_hostile_pictures [folder for the sparse BMP file, default /tmp]
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "kit/bitmap.h"
#include "tests/support/hostile_pictures.h"
#include "ui/animated_gif.h"

namespace {

using namespace tsq;

// The refusal's message, or "loaded" when there was none.
std::string Refusal(TStream& stream, const std::function<void(TStream&)>& load) {
  try {
    load(stream);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "loaded";
}

// Times the load from the picture's bytes in memory, or from path when it is given.
void Measure(const char* reader, const test::THostilePicture& picture, const std::function<void(TStream&)>& load,
             const std::string& path = "") {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<TStream> stream;
  if (path.empty()) {
    auto memory = std::make_unique<TMemoryStream>();
    memory->WriteBuffer(picture.bytes.data(), static_cast<int64_t>(picture.bytes.size()));
    memory->SetPosition(0);
    stream = std::move(memory);
  } else {
    stream = std::make_unique<TFileStream>(path, fmOpenRead);
  }
  const std::string result = Refusal(*stream, load);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-16s %-34s %8.1f MB %8.3f ms  %s\n", reader, picture.name.c_str(), picture.fileSize / 1e6, ms,
              result.c_str());
}

void LoadBitmapData(TStream& stream) { TglBitmapData().LoadFromStream(stream); }
// As a texture item of the default format loads it: into 8-bit RGBA.
void LoadAsTexture(TStream& stream) {
  TglBitmapData data;
  data.SetConversionTarget(tfRGBA8ui1);
  data.LoadFromStream(stream);
}
void LoadBitmap(TStream& stream) { TBitmap().LoadFromStream(stream); }
void LoadGif(TStream& stream) { TAnimatedGif().LoadFromStream(stream); }

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const test::THostilePicture bmp = test::OneBitBmp(), smallBmp = test::OneBitBmp(16384);
  const std::string bmpPath = folder + "/tsq-hostile-" + bmp.name, smallBmpPath = folder + "/tsq-hostile-" + smallBmp.name;
  test::WriteSparseFile(bmp, bmpPath);
  test::WriteSparseFile(smallBmp, smallBmpPath);
  std::printf("%-16s %-34s %11s %11s  %s\n", "reader", "file", "size", "time", "result");
  Measure("TglBitmapData", test::RunLengthTga(), LoadBitmapData);
  Measure("TglBitmapData", test::ZeroPng(), LoadBitmapData);
  Measure("TBitmap", test::ZeroPng(), LoadBitmap);
  Measure("TAnimatedGif", test::WideGif(), LoadGif);
  Measure("TBitmap", bmp, LoadBitmap, bmpPath);
  for (int scans : {5000, 50000}) {
    const std::string name = "scans-4096x4096-" + std::to_string(scans) + ".jpg";
    std::vector<uint8_t> jpeg = test::ManyScanJpeg(4096, scans);
    const auto size = static_cast<int64_t>(jpeg.size());
    Measure("TglBitmapData", {name, std::move(jpeg), size}, LoadBitmapData);
  }
  Measure("as RGBA8 texture", test::InterlacedGreyPng(), LoadAsTexture);
  Measure("as RGBA8 texture", smallBmp, LoadAsTexture, smallBmpPath);
  std::remove(bmpPath.c_str());
  std::remove(smallBmpPath.c_str());
  return 0;
}
