/*
 * Encodes a described picture into GIF bytes in memory, and has small helpers to make frames, wrap
 * bytes in a stream and read a file. The encoder hands its output piece by piece to a callback
 * that appends to the result vector. The screen comes first, then each frame's control block,
 * image descriptor and rows, an order the format requires. A giflib error on the way ends the
 * encoding with a runtime_error.
 */
#include "tests/support/picture/gif_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tsq::test {

namespace {

// Returning the full count tells giflib that the write succeeded; a smaller one would count as a
// write error.
int Append(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

void Check(int result, const char* what) {
  if (result == GIF_ERROR) throw std::runtime_error(std::string("giflib: ") + what);
}

// giflib wants tables of a power of two.
ColorMapObject* MapOf(std::vector<GifColorType> colors) {
  if (colors.empty()) return nullptr;
  // Doubles from 2 until the colours fit and pads with black: 5 colours give a table of 8, 4 stay
  // 4.
  size_t size = 2;
  while (size < colors.size()) size *= 2;
  colors.resize(size, GifColorType{0, 0, 0});
  return GifMakeMapObject(static_cast<int>(size), colors.data());
}

}  // namespace

TTestGifFrame GifFrame(int left, int top, int width, std::vector<uint8_t> indices,
                       std::optional<TTestGifControl> control) {
  TTestGifFrame frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  // The height follows from the indices: 6 of them at width 3 make 2 rows. The width must not be
  // 0.
  frame.height = static_cast<int>(indices.size()) / width;
  frame.indices = std::move(indices);
  frame.control = control;
  return frame;
}

std::vector<uint8_t> EncodeGif(const TTestGif& gif) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, Append, &error);
  if (!file) throw std::runtime_error("giflib: open");
  // Selects GIF89a, which has the control extension; set before the screen descriptor, since the
  // header is written with it.
  EGifSetGifVersion(file, true);
  ColorMapObject* global = MapOf(gif.globalColors);
  Check(EGifPutScreenDesc(file, gif.width, gif.height, 8, gif.backgroundIndex, global), "screen");
  // giflib keeps a copy of the table, so this one is freed here; a null table is fine too.
  GifFreeMapObject(global);
  for (const TTestGifFrame& frame : gif.frames) {
    if (frame.control) {
      const TTestGifControl& c = *frame.control;
      // Disposal 2, transparent index 3 and a delay of 300 give 2 << 2 | 1 = 9, then 0x2C, 0x01
      // (low byte first) and 3.
      const GifByteType bytes[4] = {static_cast<GifByteType>(c.disposal << 2 | (c.transparentIndex >= 0 ? 1 : 0)),
                                    static_cast<GifByteType>(c.delayCentiseconds & 0xFF),
                                    static_cast<GifByteType>(c.delayCentiseconds >> 8),
                                    static_cast<GifByteType>(c.transparentIndex >= 0 ? c.transparentIndex : 0)};
      Check(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, bytes), "control");
    }
    ColorMapObject* local = MapOf(frame.localColors);
    Check(EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local), "image");
    GifFreeMapObject(local);
    // giflib takes the rows in the order the file stores them.
    std::vector<int> rows;
    if (frame.interlaced) {
      // The four interlace passes: a height of 8 gives the rows 0, 4, 2, 6, 1, 3, 5, 7.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < frame.height; y += step[pass]) rows.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                     frame.indices.begin() + (y + 1) * frame.width);
      Check(EGifPutLine(file, line.data(), frame.width), "line");
    }
  }
  // Closing writes the trailer, so the bytes are complete only after it.
  Check(EGifCloseFile(file, &error), "close");
  return out;
}

TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tsq::test
