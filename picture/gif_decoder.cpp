#include "picture/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "foundation/exception.h"
#include "foundation/picture_limits.h"
#include "picture/stream_magic.h"

namespace tsq {

namespace {

constexpr int kGraphicControlLabel = 0xF9;

// The stream behind giflib, remembering the last read so that a decoding error can tell whether
// giflib already took the image's terminating empty sub-block.
struct TGifSource {
  TStream* stream;
  int lastCount = 0;
  uint8_t lastByte = 0xFF;
};

int ReadFromStream(GifFileType* gif, GifByteType* buffer, int count) {
  auto* source = static_cast<TGifSource*>(gif->UserData);
  int done = 0;
  while (done < count) {
    const int64_t n = source->stream->Read(buffer + done, count - done);
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  source->lastCount = count;
  source->lastByte = done > 0 ? buffer[done - 1] : 0xFF;
  return done;
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

// The graphic control values in force for the next image.
struct TControlValues {
  int transparentIndex = -1;
  int delay = 100;
  int disposal = 2;
};

std::vector<uint32_t> Palette(const ColorMapObject* map) {
  std::vector<uint32_t> palette;
  if (!map || !map->Colors) return palette;
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    palette.push_back(0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue);
  }
  return palette;
}

// False when the stream ended inside the extension.
bool ReadExtension(GifFileType* gif, TControlValues& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == kGraphicControlLabel && block && block[0] >= 4) {
    const int packed = block[1];
    const int delay = block[2] | block[3] << 8;
    control.transparentIndex = packed & 1 ? block[4] : -1;
    if (delay != 0) control.delay = delay * 10;
    control.disposal = packed >> 2 & 7;
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The file rows of an image in the order its data holds them.
int RowOfLine(int line, int height, bool interlaced) {
  if (!interlaced) return line;
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (line < rows) return kStart[pass] + line * kStep[pass];
    line -= rows;
  }
  return height;
}

// Skips what is left of an image's data sub-blocks; false when the stream ended.
bool SkipCodeBlocks(GifFileType* gif) {
  GifByteType* block = nullptr;
  do {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  } while (block);
  return true;
}

enum class TDecodeEnd { deComplete, deDefect, deStreamEnd };

// Decodes the image into its frame; the part outside the logical screen is decoded and dropped.
TDecodeEnd DecodeImage(GifFileType* gif, TGifDecodedFrame& frame, int transparentIndex,
                       const std::vector<uint32_t>& palette, TGifSource& source) {
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0) return SkipCodeBlocks(gif) ? TDecodeEnd::deComplete : TDecodeEnd::deStreamEnd;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  for (int i = 0; i < desc.Height; ++i) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
      if (gif->Error == D_GIF_ERR_READ_FAILED) return TDecodeEnd::deStreamEnd;
      // giflib stops at a whole sub-block; an empty one it just read ended the data already.
      const bool tookTerminator = source.lastCount == 1 && source.lastByte == 0;
      if (!tookTerminator && !SkipCodeBlocks(gif)) return TDecodeEnd::deStreamEnd;
      return TDecodeEnd::deDefect;
    }
    const int y = desc.Top + RowOfLine(i, desc.Height, desc.Interlace) - frame.Top;
    if (y < 0 || y >= frame.Height) continue;
    uint32_t* out = frame.Pixels.data() + int64_t{y} * frame.Width;
    for (int x = 0; x < frame.Width; ++x) {
      const int index = line[frame.Left - desc.Left + x];
      if (index != transparentIndex && index < static_cast<int>(palette.size())) out[x] = palette[index];
    }
  }
  return TDecodeEnd::deComplete;
}

// False when the stream ended inside the image. decodedBytes counts what the file's images
// decode to, 4 bytes a pixel, whether the pixels land on the screen or not: decoding costs
// their time all the same.
bool ReadImage(GifFileType* gif, TGifDecoded& contents, const TControlValues& control,
               const std::vector<uint32_t>& globalPalette, int64_t& decodedBytes, TGifSource& source) {
  if (DGifGetImageHeader(gif) == GIF_ERROR) return false;
  const GifImageDesc& desc = gif->Image;
  // A GIF's sides are 16-bit; only the bytes are limited.
  constexpr int64_t kNoSideLimit = std::numeric_limits<uint16_t>::max();
  CheckPictureSize<EOutOfMemory>(desc.Width, desc.Height, 8 * sizeof(uint32_t), kNoSideLimit, decodedBytes);
  decodedBytes += int64_t{std::max(desc.Width, 0)} * std::max(desc.Height, 0) * int64_t{sizeof(uint32_t)};
  const std::vector<uint32_t> palette = desc.ColorMap ? Palette(desc.ColorMap) : globalPalette;
  // The frame is the part of the image that lies on the logical screen.
  const int left = std::clamp(desc.Left, 0, contents.Width), top = std::clamp(desc.Top, 0, contents.Height);
  const int right = static_cast<int>(std::clamp<int64_t>(int64_t{desc.Left} + desc.Width, left, contents.Width));
  const int bottom = static_cast<int>(std::clamp<int64_t>(int64_t{desc.Top} + desc.Height, top, contents.Height));
  TGifDecodedFrame frame;
  frame.Width = right - left;
  frame.Height = bottom - top;
  frame.Pixels.assign(static_cast<size_t>(frame.Width) * frame.Height, 0);
  frame.Left = left;
  frame.Top = top;
  frame.Delay = control.delay;
  frame.Disposal = control.disposal;
  if (control.transparentIndex >= 0 && control.transparentIndex < static_cast<int>(palette.size())) {
    frame.TransparentColor = palette[control.transparentIndex];
  }
  contents.Frames.push_back(std::move(frame));
  const TDecodeEnd end = DecodeImage(gif, contents.Frames.back(), control.transparentIndex, palette, source);
  return end != TDecodeEnd::deStreamEnd;
}

TGifHandle OpenGif(TGifSource& source) {
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromStream, &error);
  if (!gif) throw Exception("TAnimatedGif: invalid header");
  return TGifHandle(gif);
}

}  // namespace

TGifDecoded DecodeGif(TStream& stream) {
  TGifSource source{&stream};
  TGifHandle gif = OpenGif(source);
  TGifDecoded contents;
  contents.Width = gif->SWidth;
  contents.Height = gif->SHeight;
  if (int64_t{contents.Width} * contents.Height > kMaxGifScreenPixels) throw EOutOfMemory("Image too big");
  const std::vector<uint32_t> globalPalette = Palette(gif->SColorMap);
  if (gif->SBackGroundColor >= 0 && gif->SBackGroundColor < static_cast<int>(globalPalette.size())) {
    contents.Background = globalPalette[gif->SBackGroundColor];
  }
  TControlValues control;
  int64_t decodedBytes = 0;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      if (gif->Error == D_GIF_ERR_WRONG_RECORD) throw Exception("TAnimatedGif: unexpected block type");
      break;  // the stream ended before the trailer
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    const bool more = type == EXTENSION_RECORD_TYPE
                          ? ReadExtension(gif.get(), control)
                          : ReadImage(gif.get(), contents, control, globalPalette, decodedBytes, source);
    if (!more) break;
  }
  return contents;
}

bool IsGifStream(TStream& stream) {
  static constexpr uint8_t kMagic[] = {'G', 'I', 'F'};
  return StreamStartsWith(stream, kMagic, sizeof kMagic);
}

}  // namespace tsq
