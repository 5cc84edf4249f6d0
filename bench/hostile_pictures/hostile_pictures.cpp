// Loads each hostile picture of the bad-input report with the reader it was made for and prints
// how long the refusal took and what it said; /usr/bin/time -v around it gives the peak memory.
// The tests assert the refusals and a memory bound; the times are measured here, not there.
//   tsq_hostile_pictures [folder for the sparse BMP file, default /tmp]
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "kit/bitmap.h"
#include "tests/support/hostile_pictures.h"
#include "ui/animated_gif.h"

namespace {

using namespace tsq;

TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// The refusal's message, or "loaded" when there was none.
std::string Refusal(const std::function<void()>& load) {
  try {
    load();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "loaded";
}

void Measure(const char* what, const test::THostilePicture& picture, const std::function<void()>& load) {
  const auto start = std::chrono::steady_clock::now();
  const std::string result = Refusal(load);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s %-34s %10.1f MB %8.3f ms  %s\n", what, picture.name.c_str(), picture.fileSize / 1e6, ms,
              result.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const test::THostilePicture tga = test::RunLengthTga(), png = test::ZeroPng(), gif = test::WideGif(),
                              bmp = test::OneBitBmp();
  const std::string bmpPath = folder + "/tsq-hostile-" + bmp.name;
  test::WriteSparseFile(bmp, bmpPath);
  Measure("TglBitmapData (TGA)", tga, [&] {
    TMemoryStream stream = StreamOf(tga.bytes);
    TglBitmapData().LoadFromStream(stream);
  });
  Measure("TglBitmapData (PNG)", png, [&] {
    TMemoryStream stream = StreamOf(png.bytes);
    TglBitmapData().LoadFromStream(stream);
  });
  Measure("TBitmap (PNG)", png, [&] {
    TMemoryStream stream = StreamOf(png.bytes);
    TBitmap().LoadFromStream(stream);
  });
  Measure("TAnimatedGif", gif, [&] {
    TMemoryStream stream = StreamOf(gif.bytes);
    TAnimatedGif().LoadFromStream(stream);
  });
  Measure("TBitmap (BMP)", bmp, [&] {
    TFileStream stream(bmpPath, fmOpenRead);
    TBitmap().LoadFromStream(stream);
  });
  std::remove(bmpPath.c_str());
  return 0;
}
