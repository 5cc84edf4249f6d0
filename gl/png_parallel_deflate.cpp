#include "gl/png_parallel_deflate.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/scope_exit.h"
#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

// The farthest back a deflate match reaches.
constexpr size_t kWindowBytes = 32768;
// Pieces deflated ahead of the one written next, per thread: enough to keep every thread busy
// while a slow piece holds the writing up, few enough that the waiting output stays small.
constexpr int64_t kPiecesAheadPerThread = 3;

struct TDeflatedPiece {
  std::vector<uint8_t> bytes;
  uLong adler = 1;
  size_t length = 0;
};

// The two bytes that open a zlib stream with a 32 KiB window, its level hint as zlib writes it.
void WriteZlibHeader(const TglParallelDeflate& job) {
  const unsigned levelHint = job.level < 2 ? 0 : job.level < 6 ? 1 : job.level == 6 ? 2 : 3;
  unsigned header = (0x78u << 8) | (levelHint << 6);
  header += 31 - header % 31;
  const uint8_t bytes[2] = {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
  job.write(bytes, sizeof bytes);
}

// A raw deflate stream of the piece; ends with the final block when last, else on a byte
// boundary after an empty stored block, so that the next piece's output can follow it.
TDeflatedPiece Deflate(const TglParallelDeflate& job, const TglDeflatePiece& piece, bool last) {
  z_stream z{};
  if (deflateInit2(&z, job.level, Z_DEFLATED, -15, 8, job.strategy) != Z_OK)
    throw EglBitmap("unable to start the PNG compression");
  const TScopeExit end([&z] { deflateEnd(&z); });
  if (!piece.before.empty()) {
    const size_t count = std::min(piece.before.size(), kWindowBytes);
    deflateSetDictionary(&z, piece.before.data() + piece.before.size() - count, static_cast<uInt>(count));
  }
  TDeflatedPiece out;
  out.length = piece.data.size();
  out.adler = adler32_z(1, piece.data.data(), piece.data.size());
  // Room for the worst case and the flush's marker; more is given if zlib still asks.
  out.bytes.resize(deflateBound(&z, static_cast<uLong>(piece.data.size())) + 16);
  z.next_in = const_cast<Bytef*>(piece.data.data());
  z.avail_in = static_cast<uInt>(piece.data.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    z.next_out = out.bytes.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.bytes.size() - z.total_out);
    const int result = deflate(&z, flush);
    if (result == Z_STREAM_ERROR) throw EglBitmap("error while compressing PNG data");
    if (last ? result == Z_STREAM_END : z.avail_out != 0) break;
    out.bytes.resize(out.bytes.size() * 2);
  }
  out.bytes.resize(z.total_out);
  return out;
}

TDeflatedPiece FillAndDeflate(const TglParallelDeflate& job, int64_t index) {
  TglDeflatePiece piece;
  job.fill(index, piece);
  return Deflate(job, piece, index == job.pieceCount - 1);
}

// The pieces in flight between the deflating threads and the writing one.
class TPieceQueue {
public:
  TPieceQueue(int64_t count, int64_t ahead) : count_(count), ahead_(ahead), done_(static_cast<size_t>(ahead)) {}

  // The next piece to deflate; none when all are taken or the work stopped.
  std::optional<int64_t> Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || next_ >= count_ || next_ < written_ + ahead_; });
    if (stopped_ || next_ >= count_) return std::nullopt;
    return next_++;
  }

  void Put(int64_t index, TDeflatedPiece piece) {
    std::lock_guard lock(mutex_);
    done_[static_cast<size_t>(index % ahead_)] = std::move(piece);
    changed_.notify_all();
  }

  // The piece to be written next, once deflated; none when the work stopped.
  std::optional<TDeflatedPiece> Next() {
    std::unique_lock lock(mutex_);
    auto& slot = done_[static_cast<size_t>(written_ % ahead_)];
    changed_.wait(lock, [&] { return stopped_ || slot.has_value(); });
    if (stopped_) return std::nullopt;
    std::optional<TDeflatedPiece> piece = std::move(slot);
    slot.reset();
    ++written_;
    changed_.notify_all();
    return piece;
  }

  void Stop(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
    stopped_ = true;
    changed_.notify_all();
  }

  std::exception_ptr Error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const int64_t count_, ahead_;
  int64_t next_ = 0, written_ = 0;
  std::vector<std::optional<TDeflatedPiece>> done_;
  bool stopped_ = false;
  std::exception_ptr error_;
};

void DeflateOnThreads(const TglParallelDeflate& job, int threads, uLong& adler) {
  TPieceQueue queue(job.pieceCount, kPiecesAheadPerThread * threads);
  std::vector<std::thread> workers;
  const TScopeExit joined([&] {
    queue.Stop(nullptr);
    for (auto& worker : workers) worker.join();
  });
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&job, &queue] {
      try {
        while (const std::optional<int64_t> index = queue.Take()) queue.Put(*index, FillAndDeflate(job, *index));
      } catch (...) {
        queue.Stop(std::current_exception());
      }
    });
  }
  for (int64_t i = 0; i < job.pieceCount; ++i) {
    std::optional<TDeflatedPiece> piece = queue.Next();
    if (!piece) break;
    try {
      job.write(piece->bytes.data(), piece->bytes.size());
    } catch (...) {
      queue.Stop(std::current_exception());
      break;
    }
    adler = adler32_combine(adler, piece->adler, static_cast<z_off_t>(piece->length));
  }
  if (std::exception_ptr error = queue.Error()) std::rethrow_exception(error);
}

}  // namespace

void DeflateInParallel(const TglParallelDeflate& job) {
  if (job.pieceCount < 1) throw EglBitmap("no PNG data to compress");
  WriteZlibHeader(job);
  uLong adler = 1;
  const int threads = static_cast<int>(std::clamp<int64_t>(job.threads, 1, job.pieceCount));
  if (threads == 1) {
    for (int64_t i = 0; i < job.pieceCount; ++i) {
      const TDeflatedPiece piece = FillAndDeflate(job, i);
      job.write(piece.bytes.data(), piece.bytes.size());
      adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.length));
    }
  } else {
    DeflateOnThreads(job, threads, adler);
  }
  const uint8_t trailer[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                              static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
  job.write(trailer, sizeof trailer);
}

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace tsq
