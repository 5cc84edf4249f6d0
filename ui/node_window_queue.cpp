#include "ui/node_window_queue.h"

#include <algorithm>

#include "kit/application.h"
#include "kit/input_block.h"

namespace tsq {

TNodeWindowQueue::TNodeWindowQueue(TMakeWindow makeWindow) : makeWindow_(std::move(makeWindow)) {}

TNodeWindowQueue::~TNodeWindowQueue() { Cancel(); }

void TNodeWindowQueue::Start(std::vector<TItem*> items) {
  order_ = std::move(items);
  next_ = 0;
  waiting_.clear();
  waiting_.insert(order_.begin(), order_.end());
  lastTurnEnd_ = std::chrono::steady_clock::now();
  if (!MakeBatch()) {
    Finish();
    return;
  }
  if (!block_) block_ = std::make_unique<TInputBlock>();
  if (idleId_ == 0) {
    idleId_ = Application().AddOnIdleHandler([this](TComponent*, bool& done) {
      done = !MakeBatch();
      if (done) Finish();
    });
  }
}

// The last item gone (the project emptied or replaced) ends the queue at once: the held input
// then acts without waiting for a turn that has nothing to make.
void TNodeWindowQueue::Forget(const TItem* item) {
  if (waiting_.erase(item) != 0 && waiting_.empty()) Finish();
}

void TNodeWindowQueue::Cancel() {
  order_.clear();
  next_ = 0;
  waiting_.clear();
  Finish();
}

bool TNodeWindowQueue::MakeBatch() {
  if (waiting_.empty()) return false;
  const auto start = std::chrono::steady_clock::now();
  ++turns_;
  const auto between = start - lastTurnEnd_;
  const auto end = start + std::clamp<std::chrono::steady_clock::duration>(2 * between, kShortestTurn, kLongestTurn);
  size_t made = 0;
  auto turnLeft = [&] {
    if (made < kFewestPerTurn) return true;
    return made < kMostPerTurn && std::chrono::steady_clock::now() < end;
  };
  while (next_ < order_.size() && turnLeft()) {
    TItem* item = order_[next_++];
    // Taken off first: making the window may call back here.
    if (waiting_.erase(item) == 0) continue;
    makeWindow_(item);
    ++made;
  }
  if (next_ >= order_.size()) waiting_.clear();
  lastTurnEnd_ = std::chrono::steady_clock::now();
  return !waiting_.empty();
}

// The block goes last: handing on the held keys may run a command that starts a queue again.
void TNodeWindowQueue::Finish() {
  order_.clear();
  next_ = 0;
  if (idleId_ != 0) Application().RemoveOnIdleHandler(idleId_);
  idleId_ = 0;
  std::unique_ptr<TInputBlock> block = std::move(block_);
}

}  // namespace tsq
