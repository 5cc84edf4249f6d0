#pragma once
// An image in main memory: one tightly packed pixel buffer (rows top to bottom) in one pixel
// format. Loads PNG, JPEG, DDS, TGA, BMP and the program's raw format by content, writes each of
// them, converts between formats and flips rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_file_type.h"
#include "gl/format_descriptor.h"

namespace tsq {

class TglBitmapData;
class TglRawImage;
struct TglRawImageDescription;

using TglBitmapBuffer = std::unique_ptr<uint8_t[]>;

// Allocates an uninitialised buffer; raises EglBitmap when the memory is not there.
TglBitmapBuffer AllocateBitmapBuffer(int64_t size);

// What a per-pixel function gets: the source pixel, and the destination pixel to fill (prepared
// with the destination's full ranges).
struct TglBitmapPixelStep {
  TglBitmapData* sender = nullptr;
  TglBitmapDimension size;      // the source's
  TglBitmapDimension position;  // width and height hold the current x and y
  TglBitmapPixel source;
  TglBitmapPixel dest;
  void* args = nullptr;
};

using TglBitmapPixelFunc = std::function<void(TglBitmapPixelStep& step)>;

class TglBitmapData {
public:
  TglBitmapData();
  virtual ~TglBitmapData();
  TglBitmapData(const TglBitmapData&) = delete;
  TglBitmapData& operator=(const TglBitmapData&) = delete;

  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  const TglBitmapDimension& Dimension() const { return dimension_; }
  TglBitmapFormat Format() const { return format_; }
  // -1 when not set.
  int32_t GetWidth() const { return dimension_.Width(); }
  int32_t GetHeight() const { return dimension_.Height(); }
  const TFormatDescriptor& GetFormatDescriptor() const { return TFormatDescriptor::Get(format_); }
  // The bytes of the buffer for the format and dimension.
  int64_t DataSize() const { return GetFormatDescriptor().GetImageSize(dimension_); }

  // Takes over data. With data: width and height (-1: not set) and format as given. Without:
  // only the format becomes tfEmpty. Sizes outside -1..65535 raise EglBitmap.
  virtual void SetData(TglBitmapBuffer data, TglBitmapFormat format, int32_t width = -1, int32_t height = -1);
  // Relabels the bytes as another format of the same pixel size.
  void SetFormat(TglBitmapFormat format);

  // The format that the next picture loaded is converted to (tfEmpty, the default: none). The
  // readers then refuse a picture whose converted pixels would not fit the picture limits as
  // soon as they know its size: a picture is not decoded for seconds only to be refused after.
  void SetConversionTarget(TglBitmapFormat format);
  // Whether a reader may decode a width x height picture of bitsPerPixel: the picture and its
  // conversion to the conversion target both fit the picture limits.
  bool AcceptsPicture(int64_t width, int64_t height, int64_t bitsPerPixel) const noexcept;
  // "picture too large: ..." with the size that does not fit, for a picture that AcceptsPicture
  // refuses.
  std::string PictureRefusal(int64_t width, int64_t height, int64_t bitsPerPixel) const;

  void LoadFromFile(const std::string& fileName);
  // Tries PNG, JPEG, DDS, TGA, BMP and raw in this order.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream, TglBitmapFileType fileType);

  virtual bool ConvertTo(TglBitmapFormat format);
  bool ConvertPixels(TglBitmapData& source, const TglBitmapPixelFunc& func, bool createTemp,
                     TglBitmapFormat format, void* args);
  virtual bool AddAlphaFromFunc(const TglBitmapPixelFunc& func, void* args);
  virtual bool RemoveAlpha();
  // Mirror every row left to right / the row order top to bottom.
  virtual bool FlipHorz();
  virtual bool FlipVert();

  // The readers return false, the stream back where it was, when the data is not their format.
  virtual bool LoadPNG(TStream& stream);
  virtual void SavePNG(TStream& stream);
  virtual bool LoadJPEG(TStream& stream);
  virtual void SaveJPEG(TStream& stream);
  bool LoadDDS(TStream& stream);
  void SaveDDS(TStream& stream);
  bool LoadTga(TStream& stream);
  void SaveTGA(TStream& stream);
  bool LoadBMP(TStream& stream);
  void SaveBMP(TStream& stream);
  bool LoadRAW(TStream& stream);
  void SaveRAW(TStream& stream);

  // The exchange with the in-memory image of the PNG and JPEG codecs.
  bool AssignFromRawImage(const TglRawImage* image);
  // The same, taking the image's pixels over instead of copying them when they already have the
  // layout of the format (a decoder's image that is thrown away afterwards).
  bool AssignFromRawImage(TglRawImage&& image);
  bool AssignToRawImage(TglRawImage* image) const;
  // How AssignToRawImage would describe the pixels, without copying them: Data() holds the rows
  // in that description. False for no format or a compressed one; raises without pixels.
  bool DescribeAsRawImage(TglRawImageDescription* description) const;

private:
  TglBitmapBuffer data_;
  TglBitmapDimension dimension_;
  TglBitmapFormat format_;
  TglBitmapFormat conversionTarget_ = tfEmpty;
  int32_t conversionTargetBits_ = 0;  // its bits per pixel, 0 without a target
};

}  // namespace tsq
