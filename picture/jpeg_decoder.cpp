// libjpeg reports errors through an error manager; ours jumps back to the function that set the
// jump point, which holds no object with a destructor. The stream callbacks never let a C++
// exception into libjpeg's frames.
#include "picture/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "picture/stream_magic.h"

namespace tsq {

namespace {

constexpr uint8_t kJpegMagic[2] = {0xFF, 0xD8};
constexpr size_t kIoBufferSize = 64 * 1024;
// What libjpeg needs besides a multi-scan file's coefficients: tables and a few rows of samples
// per component, under a megabyte for the widest picture.
constexpr long kDecoderWorkingMemory = 16L * 1024 * 1024;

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

// The decoder ran out of the memory it was given: a failure of the picture's cost, not of its data.
bool OutOfDecoderMemory(const JpegError& error) {
  return error.manager.msg_code == JERR_OUT_OF_MEMORY || error.manager.msg_code == JERR_NO_BACKING_STORE;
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

bool StartDecode(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  jpeg_create_decompress(info);
  info->src = nullptr;
  return true;
}

// The bytes of the coefficients that libjpeg keeps of a file of several scans (a progressive
// one): every block of every component, in whole MCUs. 2 bytes a sample: twice a grey picture.
int64_t CoefficientBytes(const jpeg_decompress_struct* info) {
  int64_t bytes = 0;
  for (int i = 0; i < info->num_components; ++i) {
    const jpeg_component_info& c = info->comp_info[i];
    const int64_t across = (int64_t{c.width_in_blocks} + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
    const int64_t down = (int64_t{c.height_in_blocks} + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
    bytes += across * down * int64_t{sizeof(JBLOCK)};
  }
  return bytes;
}

// Reads the header; false on an error and for colour separations other than grey and RGB.
bool ReadHeader(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (info->num_components == 1) {
    info->out_color_space = JCS_GRAYSCALE;
  } else if (info->num_components == 3) {
    info->out_color_space = JCS_RGB;
  } else {
    return false;  // CMYK and other separations are no picture we can show
  }
  // libjpeg keeps all coefficients of a file of several scans in memory, and that is all it
  // needs much memory for: more than that is refused rather than swapped.
  const int64_t coefficients = jpeg_has_multiple_scans(info) ? CoefficientBytes(info) : 0;
  info->mem->max_memory_to_use = static_cast<long>(coefficients + kDecoderWorkingMemory);
  return true;
}

// Starts decompression; a file of several scans is read whole here, into its coefficients.
bool StartDecompress(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  jpeg_start_decompress(info);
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

TPictureLayout LayoutOf(const jpeg_decompress_struct& info) {
  TPictureLayout layout;
  layout.width = static_cast<int32_t>(info.output_width);
  layout.height = static_cast<int32_t>(info.output_height);
  layout.channels = info.output_components;
  layout.bitDepth = 8;
  layout.rowBytes = int64_t{layout.width} * layout.channels;
  return layout;
}

// The rows of a picture being decoded, in one buffer that becomes the picture's. For a file of
// one scan memory grows only with data that really decoded: a few bytes may claim a picture of
// any size within the limits, and libjpeg makes up the rows that the data lacks. So the buffer
// starts at what the compressed bytes left in the stream can plausibly decode to and doubles
// when rows need more. A file of several scans was read whole before its first row, and its
// data proved complete: its buffer is the whole picture at once, with no copy while it grows.
class TDecodedRows {
public:
  TDecodedRows(const TPictureLayout& layout, int64_t compressedBytes, bool dataComplete)
      : rowBytes_(layout.rowBytes), fullBytes_(layout.Bytes()) {
    const int64_t plausible = kPlausibleRatio * std::max<int64_t>(compressedBytes, 0);
    Grow(dataComplete ? fullBytes_ : std::clamp(plausible, rowBytes_, fullBytes_));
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

struct TJpegDecoder {
  jpeg_decompress_struct info{};
  JpegError error{};
  jpeg_progress_mgr progress{};
  std::unique_ptr<JpegSource> source = std::make_unique<JpegSource>();

  explicit TJpegDecoder(TStream& stream) {
    info.err = JumpingErrorManager(error);
    progress.progress_monitor = OnJpegProgress;
    source->stream = &stream;
    source->reachedEnd = false;
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInput;
    source->manager.skip_input_data = SkipInput;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
  }
  ~TJpegDecoder() { jpeg_destroy_decompress(&info); }

  bool Start() {
    if (!StartDecode(&info, &error)) return false;
    info.progress = &progress;
    info.src = &source->manager;
    return true;
  }

  // Why the decoder stopped, once it did.
  TDecodeResult Failure() const {
    if (error.tooManyScans) {
      return RefusedPicture("too many JPEG scans: more than " + std::to_string(kMaxJpegScans), false);
    }
    if (OutOfDecoderMemory(error)) {
      const std::string reason = error.message;
      return RefusedPicture("JPEG decoder needs more memory than the picture's size: " + reason, false);
    }
    return BrokenPicture(error.message);
  }
};

}  // namespace

TDecodeResult DecodeJpeg(TStream& stream, const TPictureSizeCheck& checkSize) {
  if (!StreamStartsWith(stream, kJpegMagic, sizeof kJpegMagic)) return {};
  TJpegDecoder decoder(stream);
  if (!decoder.Start() || !ReadHeader(&decoder.info, &decoder.error)) return decoder.Failure();
  jpeg_decompress_struct& info = decoder.info;
  // Before libjpeg allocates its buffers, which for a progressive file hold the whole picture.
  const std::string refusal = checkSize(info.image_width, info.image_height, 8 * info.num_components);
  if (!refusal.empty()) return RefusedPicture(refusal, true);
  if (!StartDecompress(&info, &decoder.error)) return decoder.Failure();
  const TPictureLayout layout = LayoutOf(info);
  if (layout.width < 1 || layout.height < 1 || (layout.channels != 1 && layout.channels != 3)) return decoder.Failure();
  const bool absorbed = jpeg_has_multiple_scans(&info);
  if (absorbed && (decoder.source->reachedEnd || decoder.error.dataEnded)) return decoder.Failure();
  // The compressed bytes still to come: those in the stream and those libjpeg holds already.
  const int64_t compressed = stream.Size() - stream.Position() + int64_t(decoder.source->manager.bytes_in_buffer);
  try {
    TDecodedRows rows(layout, compressed, absorbed);
    for (int32_t y = 0; y < layout.height; ++y) {
      if (!ReadRow(&info, &decoder.error, decoder.source.get(), rows.Next())) return decoder.Failure();
    }
    if (!FinishDecode(&info, &decoder.error)) return decoder.Failure();
    TDecodeResult result;
    result.outcome = TDecodeOutcome::Decoded;
    result.picture = {layout, rows.Take()};
    return result;
  } catch (const std::bad_alloc&) {
    return BrokenPicture("out of memory for " + std::to_string(layout.Bytes()) + " bytes of pixels");
  }
}

}  // namespace tsq
