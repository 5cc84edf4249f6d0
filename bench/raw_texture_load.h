#pragma once
// The least a texture load can do, the baseline of the texture item benchmarks: libpng decodes
// an 8-bit RGB or RGBA PNG file and GL gets the rows in one glTexImage2D, with mipmaps when asked.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_gl.h"
#include "foundation/exception.h"

namespace tsq::bench {

// libpng jumps back here on an error; this frame holds nothing with a destructor.
inline void PngReadRows(png_structp png, png_infop info, FILE* file, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return;
  png_init_io(png, file);
  png_read_info(png, info);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
}

struct TRawTextureLoad {
  std::string file;
  int size = 0;
  int channels = 3;  // RGB or RGBA
  bool mipmaps = false;
  GLuint texture = 0;

  void Run() {
    FILE* in = fopen(file.c_str(), "rb");
    if (!in) throw Exception("cannot open " + file);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const size_t rowBytes = static_cast<size_t>(size) * channels;
    std::vector<uint8_t> pixels(rowBytes * size);
    std::vector<png_bytep> rows(size);
    for (int y = 0; y < size; ++y) rows[y] = pixels.data() + y * rowBytes;
    PngReadRows(png, info, in, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(in);
    TBenchGL::Context();
    if (!texture) gl::glGenTextures(1, &texture);
    gl::glBindTexture(GL_TEXTURE_2D, texture);
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    gl::glTexImage2D(GL_TEXTURE_2D, 0, channels == 4 ? GL_RGBA8 : GL_RGB8, size, size, 0, format, GL_UNSIGNED_BYTE,
                     pixels.data());
    if (mipmaps) gl::glGenerateMipmap(GL_TEXTURE_2D);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glFinish();
  }

  // Frees the texture, so that the next run allocates its storage anew, as a new item does.
  void Release() {
    if (texture) gl::glDeleteTextures(1, &texture);
    texture = 0;
    gl::glFinish();
  }
};

}  // namespace tsq::bench
