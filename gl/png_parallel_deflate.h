#pragma once
// One zlib stream made on several threads, as parallel gzip tools make theirs: the data is cut
// into pieces that are deflated each on its own, with the end of the piece before as preset
// dictionary so that matches reach across the cut; every piece but the last ends on a byte
// boundary (a sync flush), so that the pieces joined in order are one valid deflate stream,
// and the Adler-32 checksums of the pieces are combined into the stream's own.
#include <cstdint>
#include <functional>
#include <vector>

namespace tsq {

// What a piece deflates: its own bytes, and the bytes just before it (at most the last 32 KiB
// count; empty for the first piece).
struct TglDeflatePiece {
  std::vector<uint8_t> data;
  std::vector<uint8_t> before;
};

struct TglParallelDeflate {
  int64_t pieceCount = 0;
  // Fills piece number index (0-based); called on the worker threads, several at once, each
  // piece once.
  std::function<void(int64_t index, TglDeflatePiece& piece)> fill;
  int level = 6;
  int strategy = 0;  // Z_DEFAULT_STRATEGY
  // Threads that deflate; 1 deflates on the calling thread alone. The threads start as the
  // calling thread's children, with its scheduling priority.
  int threads = 1;
  // Receives the zlib stream in order, piece by piece, on the calling thread.
  std::function<void(const uint8_t* bytes, size_t count)> write;
};

// Writes the zlib stream of all pieces' data joined. Raises fill's or write's exception (the
// other threads stop at their next piece), or EglBitmap when zlib fails.
void DeflateInParallel(const TglParallelDeflate& job);

// The processors this process may run on, at least 1.
int AvailableProcessors();

}  // namespace tsq
