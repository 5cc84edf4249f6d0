#include "foundation/mcf_line_reader.h"

#include <cstring>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

TMcfLineReader::TMcfLineReader(TStream& stream) : stream_(stream), unreadAt_(stream.Position()) {}

TMcfLineReader::~TMcfLineReader() {
  try {
    stream_.SetPosition(unreadAt_);
  } catch (...) {
    // A stream that cannot seek back keeps its position; the text is read all the same.
  }
}

bool TMcfLineReader::Fill(size_t& scan) {
  if (streamEnded_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + kBlockSize) buffer_.resize(std::max(buffer_.size() * 2, end_ + kBlockSize));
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
      const char c = buffer_[scan];
      if (c != '\n' && c != '\r') continue;
      // The line feed of a CR LF may lie in the next block.
      if (c == '\r' && scan + 1 == end_) Fill(scan);
      size_t next = scan + 1;
      if (c == '\r' && next < end_ && buffer_[next] == '\n') ++next;
      const std::string_view line(buffer_.data() + begin_, scan - begin_);
      unreadAt_ += static_cast<int64_t>(next - begin_);
      begin_ = next;
      return line;
    }
    if (!Fill(scan)) break;
  }
  const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
  unreadAt_ += static_cast<int64_t>(end_ - begin_);
  begin_ = end_;
  return rest;
}

bool TMcfLineReader::AtEnd() {
  size_t scan = begin_;
  return begin_ == end_ && !Fill(scan);
}

}  // namespace tsq
