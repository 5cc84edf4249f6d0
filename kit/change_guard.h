#pragma once
// Marks a change that the program makes from code, so that the control's change signal, which
// GTK emits for every change, does not reach the change handler meant for the user's.
namespace tsq {

class TChangeGuard {
public:
  explicit TChangeGuard(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~TChangeGuard() { flag_ = previous_; }
  TChangeGuard(const TChangeGuard&) = delete;
  TChangeGuard& operator=(const TChangeGuard&) = delete;

private:
  bool& flag_;
  bool previous_;
};

}  // namespace tsq
