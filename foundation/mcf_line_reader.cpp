#include "foundation/mcf_line_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

TMcfLineReader::TMcfLineReader(TStream& stream) : stream_(stream), unreadAt_(stream.Position()) {
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    text_ = reinterpret_cast<const char*>(memory->Memory());
    end_ = static_cast<size_t>(std::max<int64_t>(memory->Size(), 0));
    begin_ = std::min(static_cast<size_t>(std::max<int64_t>(unreadAt_, 0)), end_);
    unreadAt_ = static_cast<int64_t>(begin_);
    streamEnded_ = true;  // all there is lies in text_ already
  }
}

TMcfLineReader::~TMcfLineReader() {
  try {
    stream_.SetPosition(unreadAt_);
  } catch (...) {
    // A stream that cannot seek back keeps its position; the text is read all the same.
  }
}

void TMcfLineReader::Grow() {
  size_t size = std::max(buffer_.size() * 2, end_ + kBlockSize);
  try {
    const int64_t rest = stream_.Size() - stream_.Position();
    if (rest >= 0) size = std::min(size, end_ + std::max(static_cast<size_t>(rest), kBlockSize));
  } catch (...) {
    // A stream that knows no size grows the buffer by doubling.
  }
  buffer_.resize(size);
  text_ = buffer_.data();
}

bool TMcfLineReader::Fill(size_t& scan) {
  if (streamEnded_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + kBlockSize) Grow();
  const int64_t got = stream_.Read(buffer_.data() + end_, static_cast<int64_t>(kBlockSize));
  if (got > 0) {
    end_ += static_cast<size_t>(got);
    return true;
  }
  // A stream that stops delivering before its end would make the text end in its middle.
  if (stream_.Position() < stream_.Size()) throw EReadError("Stream read error");
  streamEnded_ = true;
  return false;
}

std::string_view TMcfLineReader::ReadLine() {
  size_t scan = begin_;
  for (;;) {
    for (; scan < end_; ++scan) {
      const char c = text_[scan];
      if (c != '\n' && c != '\r') continue;
      // The line feed of a CR LF may lie in the next block.
      if (c == '\r' && scan + 1 == end_) Fill(scan);
      size_t next = scan + 1;
      if (c == '\r' && next < end_ && text_[next] == '\n') ++next;
      const std::string_view line(text_ + begin_, scan - begin_);
      unreadAt_ += static_cast<int64_t>(next - begin_);
      begin_ = next;
      return line;
    }
    if (!Fill(scan)) break;
  }
  const std::string_view rest(text_ + begin_, end_ - begin_);
  unreadAt_ += static_cast<int64_t>(end_ - begin_);
  begin_ = end_;
  return rest;
}

bool TMcfLineReader::AtEnd() {
  size_t scan = begin_;
  return begin_ == end_ && !Fill(scan);
}

}  // namespace tsq
