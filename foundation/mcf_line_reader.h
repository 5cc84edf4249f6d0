#pragma once
// The lines of MCF text on a stream, read ahead in large blocks: reading a line at a time from
// the stream (80 bytes and a seek back for each) made a text of a million sections take
// seconds. Line ends are a line feed, a carriage return, or a carriage return and a line feed.
// A memory stream (a project's configuration) is read in place, without a copy: a line of one
// value can be as long as the text, tens of megabytes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

class TMcfLineReader {
public:
  // Reads from the stream's position on.
  explicit TMcfLineReader(TStream& stream);
  // Leaves the stream just behind the last line read.
  ~TMcfLineReader();
  TMcfLineReader(const TMcfLineReader&) = delete;
  TMcfLineReader& operator=(const TMcfLineReader&) = delete;

  // The next line without its line end, valid until the next call; empty at the end. Raises
  // EReadError for a stream that stops delivering before its end.
  std::string_view ReadLine();
  // Whether nothing follows the last line read.
  bool AtEnd();

private:
  // Appends a block of the stream to what is unread, which moves to the buffer's start first
  // (scan with it); false at the stream's end.
  bool Fill(size_t& scan);

  // A block more room behind what is unread: twice the buffer, but no more than what the rest
  // of the stream needs, so that one long line costs its own size, not twice that.
  void Grow();

  TStream& stream_;
  std::vector<char> buffer_;
  const char* text_ = nullptr;  // the bytes the offsets below count in: buffer_'s or the memory stream's
  size_t begin_ = 0;         // the first unread byte in text_
  size_t end_ = 0;           // behind the last byte read from the stream
  int64_t unreadAt_ = 0;     // the stream position of text_[begin_]
  bool streamEnded_ = false;
};

}  // namespace tsq
