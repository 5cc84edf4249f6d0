#pragma once
// Images as a pixel store of any kind: a size and 16-bit-per-channel colours by position, and the
// readers that fill such an image from a stream. Readers register themselves by extension when the
// program starts, as picture formats do.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

struct TFPColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint16_t alpha = 0;
  bool operator==(const TFPColor&) const = default;
};

class TFPCustomImage {
public:
  virtual ~TFPCustomImage() = default;
  virtual void SetSize(int width, int height) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Outside the image nothing is written and the transparent colour is read.
  virtual TFPColor GetColor(int x, int y) const = 0;
  virtual void SetColor(int x, int y, const TFPColor& color) = 0;
};

class TFPCustomImageReader {
public:
  virtual ~TFPCustomImageReader() = default;
  // Whether the stream holds this reader's format; the stream's position stays where it was.
  virtual bool CheckContents(TStream& stream) = 0;
  virtual void ImageRead(TStream& stream, TFPCustomImage& image) = 0;
};

using TImageReaderFactory = std::function<std::unique_ptr<TFPCustomImageReader>()>;

struct TImageReaderFormat {
  std::string Name;
  std::string Extension;  // lower case, without the dot
  TImageReaderFactory Create;
};

void RegisterImageReader(const std::string& name, const std::string& extension, TImageReaderFactory create);
void UnregisterImageReader(const std::string& extension);
std::optional<TImageReaderFormat> FindImageReader(const std::string& extension);

}  // namespace tsq
