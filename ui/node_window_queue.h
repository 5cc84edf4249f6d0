#pragma once
// The node windows of a project just opened, made a few at a time, one batch a turn of the main
// loop: a project of thousands of items would otherwise hold the GUI thread for a second and
// more while it makes them all at once, the canvas unpainted and no timer served. The windows
// are made in the order given (the saved stacking, lowest first), so that each one made lies
// above the ones before it. Keys typed and close requests made meanwhile are held, as while the
// project loaded, and act once every window is there. An item that goes meanwhile is skipped.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tsq {

class TInputBlock;
class TItem;

class TNodeWindowQueue {
public:
  // A turn makes windows for about its budget, at least kFewestPerTurn and at most kMostPerTurn
  // of them. The first batch is made at once, so that a project of a few items is whole when the
  // command returns. Between two turns the main loop repaints the canvas, which costs time that
  // grows with the windows on it: a turn's budget is twice what the loop spent since the last
  // one, from kShortestTurn to kLongestTurn, so that the windows, not the repaints, take most of
  // the time, and the GUI still answers within a few frames.
  static constexpr size_t kFewestPerTurn = 16;
  static constexpr size_t kMostPerTurn = 512;
  static constexpr std::chrono::milliseconds kShortestTurn{20};
  static constexpr std::chrono::milliseconds kLongestTurn{60};

  using TMakeWindow = std::function<void(TItem*)>;

  explicit TNodeWindowQueue(TMakeWindow makeWindow);
  ~TNodeWindowQueue();
  TNodeWindowQueue(const TNodeWindowQueue&) = delete;
  TNodeWindowQueue& operator=(const TNodeWindowQueue&) = delete;

  // Replaces what is still queued by the windows of items, in that order, and makes the first batch.
  void Start(std::vector<TItem*> items);
  // The item is gone: its window is not made.
  void Forget(const TItem* item);
  // Nothing more is made; the held input is handed on.
  void Cancel();
  // Whether windows are still to be made.
  bool Pending() const { return !waiting_.empty(); }
  // How many turns of the main loop made windows since the queue was made (the first batch counts
  // as one): what tests count.
  int Turns() const { return turns_; }

private:
  // Makes the next batch; answers whether windows are left.
  bool MakeBatch();
  void Finish();

  TMakeWindow makeWindow_;
  std::vector<TItem*> order_;
  size_t next_ = 0;
  std::unordered_set<const TItem*> waiting_;
  std::unique_ptr<TInputBlock> block_;
  int idleId_ = 0;
  int turns_ = 0;
  std::chrono::steady_clock::time_point lastTurnEnd_;
};

}  // namespace tsq
