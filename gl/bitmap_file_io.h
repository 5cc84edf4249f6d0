#pragma once
// Little-endian fields of the hand-written image file headers, and the checks that keep a lying
// header from making the readers allocate or read more than the stream holds or the program's
// picture limits allow.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/picture_limits.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor.h"

namespace tsq {

// Reads fields from a header held in memory.
class TglHeaderReader {
public:
  TglHeaderReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  void Bytes(void* out, size_t count) {
    std::memcpy(out, data_ + Advance(count), count);
  }

private:
  uint64_t Take(size_t count) {
    const size_t at = Advance(count);
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= uint64_t{data_[at + i]} << (8 * i);
    return value;
  }
  // Fields beyond the header read as 0, so a caller that sized the header right never sees them.
  size_t Advance(size_t count) {
    static const uint8_t kZeros[8] = {};
    if (position_ + count > size_) {
      data_ = kZeros;
      size_ = sizeof kZeros;
      position_ = 0;
    }
    const size_t at = position_;
    position_ += count;
    return at;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Collects header fields for writing.
class TglHeaderWriter {
public:
  void U8(uint32_t value) { Put(value, 1); }
  void U16(uint32_t value) { Put(value, 2); }
  void U32(uint32_t value) { Put(value, 4); }
  void I32(int32_t value) { Put(static_cast<uint32_t>(value), 4); }
  void Bytes(const void* data, size_t count) {
    // Grown first and copied into, not inserted: GCC's bounds check, with ThreadSanitizer's
    // instrumentation, misreads an insert into a one-byte vector as a copy past its end.
    const size_t at = bytes_.size();
    bytes_.resize(at + count);
    if (count > 0) std::memcpy(bytes_.data() + at, data, count);
  }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  void WriteTo(TStream& stream) const { stream.WriteBuffer(bytes_.data(), static_cast<int64_t>(bytes_.size())); }

private:
  void Put(uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// Reads up to count bytes; true when all of them were there.
inline bool ReadFully(TStream& stream, void* buffer, int64_t count) {
  int64_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const int64_t n = stream.Read(bytes + done, count - done);
    if (n <= 0) break;
    done += n;
  }
  return done == count;
}

inline int64_t RemainingBytes(TStream& stream) { return stream.Size() - stream.Position(); }

// Raises EglBitmapSizeToLarge ("picture too large: ...") unless data may take a width x height
// picture of format d (TglBitmapData::AcceptsPicture); every reader asks before it allocates.
inline void CheckDecodedSize(const TglBitmapData& data, int64_t width, int64_t height, const TFormatDescriptor& d) {
  if (!data.AcceptsPicture(width, height, d.BitsPerPixel())) {
    throw EglBitmapSizeToLarge(data.PictureRefusal(width, height, d.BitsPerPixel()));
  }
}

}  // namespace tsq
