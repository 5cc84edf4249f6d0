#include "gl/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/image_codec_rows.h"
#include "gl/image_raw.h"
#include "gl/png_parallel_deflate.h"
#include "gl/png_row_filter.h"

namespace tsq {
namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// zlib's level 5 with the filter chosen per row: within a tenth of the size of the smallest common
// writers' files, in a quarter of their time. Filtered data deflates best with zlib's strategy
// for it, as libpng's writer uses.
constexpr int kCompressionLevel = 5;
constexpr int kCompressionStrategy = Z_FILTERED;
// Image data is written in chunks of about this size.
constexpr size_t kDataChunkBytes = 256 * 1024;
// The farthest back a deflate match reaches: the bytes before a piece that its dictionary takes.
constexpr int64_t kDictionaryBytes = 32768;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void WriteChunk(TStream& stream, const char (&type)[5], const uint8_t* data, size_t count) {
  std::vector<uint8_t> head;
  PutBigEndian(head, static_cast<uint32_t>(count));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32_z(0, head.data() + 4, 4);
  // zlib answers its initial value for no data at all, so an empty chunk is not passed on.
  if (count > 0) crc = crc32_z(crc, data, count);
  std::vector<uint8_t> tail;
  PutBigEndian(tail, static_cast<uint32_t>(crc));
  stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  if (count > 0) stream.WriteBuffer(data, static_cast<int64_t>(count));
  stream.WriteBuffer(tail.data(), static_cast<int64_t>(tail.size()));
}

// Gathers the zlib stream into image data chunks of kDataChunkBytes.
class TImageDataChunks {
public:
  explicit TImageDataChunks(TStream& stream) : stream_(stream) {}
  void Write(const uint8_t* bytes, size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
    if (pending_.size() >= kDataChunkBytes) Flush();
  }
  void Flush() {
    if (!pending_.empty()) WriteChunk(stream_, "IDAT", pending_.data(), pending_.size());
    pending_.clear();
  }

private:
  TStream& stream_;
  std::vector<uint8_t> pending_;
};

struct TPngRows {
  const TglBitmapData* data = nullptr;
  TglRawImageDescription description;
  TglCodecLayout layout;
  int64_t rowBytes = 0;      // of a row in the layout, without its filter byte
  int bytesPerPixel = 1;     // of the layout, at least 1: the filters' distance to the left
  int64_t rowsPerPiece = 1;

  int64_t FilteredRowBytes() const { return rowBytes + 1; }
  int64_t PieceCount() const { return (description.height + rowsPerPiece - 1) / rowsPerPiece; }

  void CodecRow(int64_t y, std::vector<uint8_t>& out) const {
    BuildCodecRow(description, data->Data() + y * description.bytesPerLine, layout, out.data());
  }

  // The filtered rows of piece index, and before them those of the rows its dictionary takes.
  void Fill(int64_t index, TglDeflatePiece& piece) const {
    const int64_t first = index * rowsPerPiece;
    const int64_t end = std::min<int64_t>(description.height, first + rowsPerPiece);
    const int64_t dictionaryRows = (kDictionaryBytes + FilteredRowBytes() - 1) / FilteredRowBytes();
    const int64_t from = std::max<int64_t>(0, first - dictionaryRows);
    piece.before.resize(static_cast<size_t>((first - from) * FilteredRowBytes()));
    piece.data.resize(static_cast<size_t>((end - first) * FilteredRowBytes()));
    std::vector<uint8_t> previous(static_cast<size_t>(rowBytes)), row(static_cast<size_t>(rowBytes));
    if (from > 0) CodecRow(from - 1, previous);
    for (int64_t y = from; y < end; ++y) {
      CodecRow(y, row);
      uint8_t* out = y < first ? piece.before.data() + (y - from) * FilteredRowBytes()
                               : piece.data.data() + (y - first) * FilteredRowBytes();
      FilterPngRow(row.data(), y > 0 ? previous.data() : nullptr, rowBytes, bytesPerPixel, out);
      previous.swap(row);
    }
  }
};

TPngRows DescribeRows(const TglBitmapData& data, const TglPngEncoding& encoding) {
  TPngRows rows;
  rows.data = &data;
  if (!data.DescribeAsRawImage(&rows.description)) throw EglBitmap("unable to create LazIntfImage from glBitmap");
  const TglRawImageDescription& d = rows.description;
  rows.layout.grey = d.colorModel == TglRawColorModel::Gray;
  rows.layout.alpha = d.precision.a > 0;
  rows.layout.bitDepth = std::max({d.precision.r, d.precision.g, d.precision.b, d.precision.a}) > 8 ? 16 : 8;
  rows.rowBytes = rows.layout.RowBytes(d.width);
  rows.bytesPerPixel = std::max(1, rows.layout.Channels() * rows.layout.bitDepth / 8);
  rows.rowsPerPiece = std::max<int64_t>(1, (encoding.pieceBytes + rows.FilteredRowBytes() - 1) / rows.FilteredRowBytes());
  return rows;
}

void WriteHeader(TStream& stream, const TPngRows& rows) {
  stream.WriteBuffer(kPngSignature, sizeof kPngSignature);
  const TglCodecLayout& layout = rows.layout;
  const uint8_t colorType = layout.grey ? (layout.alpha ? 4 : 0) : (layout.alpha ? 6 : 2);
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(rows.description.width));
  PutBigEndian(header, static_cast<uint32_t>(rows.description.height));
  // Bit depth, colour type, deflate, adaptive filtering, no interlacing.
  header.insert(header.end(), {static_cast<uint8_t>(layout.bitDepth), colorType, 0, 0, 0});
  WriteChunk(stream, "IHDR", header.data(), header.size());
}

}  // namespace

void EncodePng(const TglBitmapData& data, TStream& stream, const TglPngEncoding& encoding) {
  const TPngRows rows = DescribeRows(data, encoding);
  WriteHeader(stream, rows);
  TImageDataChunks chunks(stream);
  TglParallelDeflate job;
  job.pieceCount = rows.PieceCount();
  job.fill = [&rows](int64_t index, TglDeflatePiece& piece) { rows.Fill(index, piece); };
  job.level = kCompressionLevel;
  job.strategy = kCompressionStrategy;
  job.threads = encoding.threads > 0 ? encoding.threads : AvailableProcessors();
  job.write = [&chunks](const uint8_t* bytes, size_t count) { chunks.Write(bytes, count); };
  DeflateInParallel(job);
  chunks.Flush();
  WriteChunk(stream, "IEND", nullptr, 0);
}

}  // namespace tsq
