// libjpeg reports errors through an error manager; ours jumps back to the function that set the
// jump point, which holds no object with a destructor. The stream callbacks never let a C++
// exception into libjpeg's frames.
#include "gl/jpeg_file.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/image_codec_rows.h"
#include "gl/image_raw.h"
#include "gl/picture_decode_log.h"

namespace tsq {

namespace {

constexpr size_t kIoBufferSize = 64 * 1024;
// libjpeg keeps whole progressive images in memory; more than this is refused, not swapped.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
// Encoders write about ten scans, hand-made scan scripts a few dozen. Every scan is another pass
// over all of a component's coefficients, even an empty one of a few bytes: 5,000 of them in
// 233 KB kept the decoder busy for ten seconds on a 4096 x 4096 picture.
constexpr int kMaxJpegScans = 300;

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  // libjpeg warned that the image data stopped short (at a marker or the end of the file). It
  // then makes up the missing rows, so that a few bytes could claim a picture of any size.
  bool dataEnded;
  // The file began a scan beyond kMaxJpegScans; decoding stopped there.
  bool tooManyScans;
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF)) {
    reinterpret_cast<JpegError*>(info->err)->dataEnded = true;
  }
}

// libjpeg's own handler would end the process; ours jumps back with the message and keeps
// warnings out of stderr.
jpeg_error_mgr* JumpingErrorManager(JpegError& error) {
  jpeg_std_error(&error.manager);
  error.dataEnded = false;
  error.tooManyScans = false;
  error.manager.error_exit = OnJpegError;
  error.manager.emit_message = OnJpegMessage;
  return &error.manager;
}

// libjpeg calls this before it reads on, so also as soon as a scan's header was read.
void OnJpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
  auto* error = reinterpret_cast<JpegError*>(info->err);
  error->tooManyScans = true;
  std::longjmp(error->jump, 1);
}

struct JpegSource {
  jpeg_source_mgr manager;
  TStream* stream;
  bool reachedEnd;
  JOCTET buffer[kIoBufferSize];
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  int64_t read = 0;
  try {
    read = source->stream->Read(source->buffer, kIoBufferSize);
  } catch (...) {
    read = 0;
  }
  if (read <= 0) {
    // Hand libjpeg an end marker so that it stops; the image counts as incomplete.
    source->reachedEnd = true;
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    read = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = static_cast<size_t>(read);
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  while (count > 0) {
    if (source->manager.bytes_in_buffer == 0) FillInput(info);
    const size_t step = std::min(static_cast<size_t>(count), source->manager.bytes_in_buffer);
    source->manager.next_input_byte += step;
    source->manager.bytes_in_buffer -= step;
    count -= static_cast<long>(step);
  }
}

void TermSource(j_decompress_ptr) {}

struct JpegDest {
  jpeg_destination_mgr manager;
  TStream* stream;
  // The stream's own exception, which says why it failed ("No space left on device"); raised
  // again once libjpeg's frames are left.
  std::exception_ptr failure;
  JOCTET buffer[kIoBufferSize];
};

bool WriteOut(JpegDest* dest, size_t count) {
  try {
    dest->stream->WriteBuffer(dest->buffer, static_cast<int64_t>(count));
    return true;
  } catch (...) {
    dest->failure = std::current_exception();
    return false;
  }
}

void InitDest(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegDest*>(info->dest);
  dest->manager.next_output_byte = dest->buffer;
  dest->manager.free_in_buffer = kIoBufferSize;
}

boolean EmptyOutput(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegDest*>(info->dest);
  if (!WriteOut(dest, kIoBufferSize)) ERREXIT(info, JERR_FILE_WRITE);
  InitDest(info);
  return TRUE;
}

void TermDest(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegDest*>(info->dest);
  if (!WriteOut(dest, kIoBufferSize - dest->manager.free_in_buffer)) ERREXIT(info, JERR_FILE_WRITE);
}

struct JpegHeader {
  JDIMENSION width, height;
  int components;
  bool tooLarge;  // beyond the picture limits; decompression was not started
};

bool StartDecode(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  jpeg_create_decompress(info);
  info->mem->max_memory_to_use = kMaxDecoderMemory;
  info->src = nullptr;
  return true;
}

// Reads the header and starts decompression into 8-bit grey or RGB, unless data may not take the
// picture (TglBitmapData::AcceptsPicture).
bool ReadHeader(jpeg_decompress_struct* info, JpegError* error, const TglBitmapData* data, JpegHeader* header) {
  if (setjmp(error->jump)) return false;
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (info->num_components == 1) {
    info->out_color_space = JCS_GRAYSCALE;
  } else if (info->num_components == 3) {
    info->out_color_space = JCS_RGB;
  } else {
    return false;  // CMYK and other separations are no picture we can show
  }
  // Before libjpeg allocates its buffers, which for a progressive file hold the whole picture.
  header->width = info->image_width;
  header->height = info->image_height;
  header->components = info->num_components;
  header->tooLarge = !data->AcceptsPicture(header->width, header->height, 8 * header->components);
  if (header->tooLarge) return false;
  jpeg_start_decompress(info);
  header->width = info->output_width;
  header->height = info->output_height;
  header->components = info->output_components;
  return true;
}

// Reads the next row into row; false on an error or when the data ended before the image did.
bool ReadRow(jpeg_decompress_struct* info, JpegError* error, JpegSource* source, JSAMPROW row) {
  if (setjmp(error->jump)) return false;
  if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
  const bool dataEnded = source->reachedEnd || error->dataEnded;
  return !dataEnded || info->output_scanline == info->output_height;
}

bool FinishDecode(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  jpeg_finish_decompress(info);
  return true;
}

bool Encode(jpeg_compress_struct* info, JpegError* error, JpegDest* dest, const TglCodecLayout* layout,
            int32_t width, int32_t height, uint8_t* pixels) {
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(info);
  info->dest = &dest->manager;
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = layout->Channels();
  info->in_color_space = layout->grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_start_compress(info, TRUE);
  const int64_t rowBytes = layout->RowBytes(width);
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = pixels + int64_t{info->next_scanline} * rowBytes;
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

TglRawImageDescription DescribeJpeg(const JpegHeader& header) {
  TglRawImageDescription d;
  const bool grey = header.components == 1;
  d.colorModel = grey ? TglRawColorModel::Gray : TglRawColorModel::RGBA;
  d.width = static_cast<int32_t>(header.width);
  d.height = static_cast<int32_t>(header.height);
  d.depth = d.bitsPerPixel = 8 * header.components;
  d.precision = {8, 8, 8, 0};
  d.shift = grey ? TglBitmapChannelBytes{0, 0, 0, 0} : TglBitmapChannelBytes{0, 8, 16, 0};
  d.bytesPerLine = int64_t{header.width} * header.components;
  return d;
}

// The rows of a picture being decoded, in one buffer that becomes the picture's. Memory grows
// only with data that really decoded: a few bytes may claim a picture of any size within the
// limits, and libjpeg makes up the rows that the data lacks. So the buffer starts at what the
// compressed bytes left in the stream can plausibly decode to and doubles when rows need more.
class TDecodedRows {
public:
  TDecodedRows(const TglRawImageDescription& description, int64_t compressedBytes)
      : rowBytes_(description.bytesPerLine), fullBytes_(description.bytesPerLine * description.height) {
    Grow(std::clamp(kPlausibleRatio * std::max<int64_t>(compressedBytes, 0), rowBytes_, fullBytes_));
  }

  // Room for the next row.
  uint8_t* Next() {
    if (used_ + rowBytes_ > capacity_) Grow(std::min(fullBytes_, std::max(2 * capacity_, used_ + rowBytes_)));
    uint8_t* row = buffer_.get() + used_;
    used_ += rowBytes_;
    return row;
  }

  // The whole picture's rows, once every row was read.
  std::unique_ptr<uint8_t[]> Take() { return std::move(buffer_); }

private:
  // Far above what a photograph compresses by; flat pictures that compress further grow.
  static constexpr int64_t kPlausibleRatio = 32;

  void Grow(int64_t capacity) {
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (used_ > 0) std::memcpy(grown.get(), buffer_.get(), static_cast<size_t>(used_));
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }

  int64_t rowBytes_, fullBytes_;
  int64_t used_ = 0, capacity_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};

// Decodes the JPEG at the stream's position into image; false on any error, with refusal set
// when the file is refused for a reason the user hears (beyond the picture limits, too many
// scans) rather than found broken.
bool DecodeJpeg(TStream& stream, const TglBitmapData& data, TglRawImage& image, std::exception_ptr& refusal) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = JumpingErrorManager(error);
  if (!StartDecode(&info, &error)) return false;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnJpegProgress;
  info.progress = &progress;
  JpegHeader header{};
  auto source = std::make_unique<JpegSource>();
  source->stream = &stream;
  source->reachedEnd = false;
  source->manager.init_source = InitSource;
  source->manager.fill_input_buffer = FillInput;
  source->manager.skip_input_data = SkipInput;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = TermSource;
  source->manager.bytes_in_buffer = 0;
  source->manager.next_input_byte = nullptr;
  info.src = &source->manager;

  bool ok = ReadHeader(&info, &error, &data, &header) && header.width >= 1 && header.height >= 1 &&
            (header.components == 1 || header.components == 3);
  if (header.tooLarge) {
    refusal = std::make_exception_ptr(
        EglBitmapSizeToLarge(data.PictureRefusal(header.width, header.height, 8 * header.components)));
  }
  if (ok) {
    const TglRawImageDescription description = DescribeJpeg(header);
    // The compressed bytes still to come: those in the stream and those libjpeg holds already.
    const int64_t compressed = stream.Size() - stream.Position() + int64_t(source->manager.bytes_in_buffer);
    try {
      TDecodedRows rows(description, compressed);
      for (JDIMENSION y = 0; ok && y < header.height; ++y) {
        ok = ReadRow(&info, &error, source.get(), rows.Next());
      }
      ok = ok && FinishDecode(&info, &error);
      if (ok) image.SetDescription(description, rows.Take());
    } catch (const std::bad_alloc&) {
      ok = false;  // libjpeg's state is still released below
    }
  }
  jpeg_destroy_decompress(&info);
  if (error.tooManyScans) {
    refusal = std::make_exception_ptr(EglBitmap("too many JPEG scans: more than " + std::to_string(kMaxJpegScans)));
  }
  if (!ok && !refusal) LogUndecodedPicture("JPEG", error.message);
  return ok;
}

}  // namespace

bool LoadJpegFile(TglBitmapData& data, TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t magic[2] = {};
  const int64_t read = stream.Read(magic, sizeof magic);
  stream.SetPosition(start);
  if (read != 2 || magic[0] != 0xFF || magic[1] != 0xD8) return false;
  std::exception_ptr refusal;
  try {
    TglRawImage image;
    if (DecodeJpeg(stream, data, image, refusal) && data.AssignFromRawImage(std::move(image))) return true;
  } catch (const std::exception& e) {
    // A JPEG that cannot be decoded is simply not loaded; the next reader gets its chance.
    LogUndecodedPicture("JPEG", e.what());
  } catch (...) {
    LogUndecodedPicture("JPEG", "");
  }
  stream.SetPosition(start);
  // A file refused for its size or cost is no broken file: the user hears why.
  if (refusal) std::rethrow_exception(refusal);
  return false;
}

void SaveJpegFile(const TglBitmapData& data, TStream& stream) {
  TglRawImage image;
  if (!data.AssignToRawImage(&image)) throw EglBitmap("unable to create LazIntfImage from glBitmap");
  const TglRawImageDescription& d = image.Description();
  TglCodecLayout layout;
  layout.grey = d.colorModel == TglRawColorModel::Gray;
  layout.alpha = false;
  layout.bitDepth = 8;
  std::vector<uint8_t> pixels = BuildCodecRows(image, layout);

  jpeg_compress_struct info{};
  JpegError error{};
  info.err = JumpingErrorManager(error);
  auto dest = std::make_unique<JpegDest>();
  dest->stream = &stream;
  dest->manager.init_destination = InitDest;
  dest->manager.empty_output_buffer = EmptyOutput;
  dest->manager.term_destination = TermDest;
  const bool ok = Encode(&info, &error, dest.get(), &layout, d.width, d.height, pixels.data());
  jpeg_destroy_compress(&info);
  if (!ok) {
    if (dest->failure) std::rethrow_exception(dest->failure);
    throw EglBitmap(std::string("error while writing JPEG: ") + error.message);
  }
}

}  // namespace tsq
