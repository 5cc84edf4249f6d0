// JPEG writing; the reading is the picture decoder's. libjpeg reports errors through an error
// manager; ours jumps back to the function that set the jump point, which holds no object with a
// destructor. The stream callbacks never let a C++ exception into libjpeg's frames.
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
#include "gl/bitmap_format_exceptions.h"
#include "gl/codec_picture_file.h"
#include "gl/image_codec_rows.h"
#include "gl/image_raw.h"
#include "picture/jpeg_decoder.h"

namespace tsq {

namespace {

constexpr size_t kIoBufferSize = 64 * 1024;

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}

// libjpeg's own handler would end the process; ours jumps back with the message and keeps
// warnings out of stderr.
jpeg_error_mgr* JumpingErrorManager(JpegError& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.emit_message = OnJpegMessage;
  return &error.manager;
}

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

}  // namespace

bool LoadJpegFile(TglBitmapData& data, TStream& stream) { return LoadCodecPicture(data, stream, "JPEG", DecodeJpeg); }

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
