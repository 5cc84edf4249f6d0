// Texture upload: a 2D texture made from bitmap data (name, parameters, upload, error check)
// against glGenTextures and one glTexImage2D of the same bytes. Both wait for GL to finish and
// delete the texture again.
#include <memory>

#include "bench_driver.h"
#include "bench_gl.h"
#include "gl/bitmap_2d.h"
#include "image_bench_data.h"

namespace tsq::bench {
namespace {

void OursUpload(TglBitmapData& image) {
  TglBitmap2D texture;
  texture.SetMipMap(mmNone);
  texture.GenTexture(&image, true);
  gl::glFinish();
}

void BareUpload(TglBitmapData& image) {
  GLuint id = 0;
  gl::glGenTextures(1, &id);
  gl::glBindTexture(GL_TEXTURE_2D, id);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.GetWidth(), image.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.Data());
  gl::glFinish();
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glDeleteTextures(1, &id);
}

const TBenchRegistrar registrar("texture upload", [](std::vector<TBenchCase>& cases) {
  TBenchGL::Context();
  for (int size : BenchSizes()) {
    auto image = std::make_shared<TglBitmapData>();
    FillBenchImage(*image, size, tfRGBA8ub4);
    cases.push_back({"texture upload RGBA8", SizeName(size), [image] { OursUpload(*image); },
                     [image] { BareUpload(*image); }, "bare glTexImage2D", 1.2});
  }
});

}  // namespace
}  // namespace tsq::bench
