#pragma once
// Handlers that behave like method pointers: a handler is an object together with one of its
// methods, two handlers are equal when both are the same, and a list of them may hold one
// handler several times. Removing takes out the first equal entry. Closures that are no method
// (tests, small adapters) take an explicit owner and tag as their identity.
#include <cstring>
#include <functional>
#include <vector>

namespace tsq {

template <class... Args>
class TMethodEvent {
public:
  TMethodEvent() = default;

  template <class C>
  TMethodEvent(C* object, void (C::*method)(Args...))
      : owner_(object), call_([object, method](Args... args) { (object->*method)(args...); }) {
    static_assert(sizeof(method) <= sizeof(key_), "method pointer larger than expected");
    std::memcpy(key_, &method, sizeof(method));
  }

  TMethodEvent(const void* owner, int tag, std::function<void(Args...)> call)
      : owner_(owner), call_(std::move(call)) {
    std::memcpy(key_, &tag, sizeof(tag));
  }

  void operator()(Args... args) const { call_(args...); }
  explicit operator bool() const { return static_cast<bool>(call_); }

  bool operator==(const TMethodEvent& other) const {
    return owner_ == other.owner_ && std::memcmp(key_, other.key_, sizeof(key_)) == 0;
  }

private:
  const void* owner_ = nullptr;
  unsigned char key_[2 * sizeof(void*)] = {};
  std::function<void(Args...)> call_;
};

// A list of handlers in the order they were added.
template <class... Args>
class TMethodEventList {
public:
  using THandler = TMethodEvent<Args...>;

  void Add(THandler handler) { handlers_.push_back(std::move(handler)); }

  void Remove(const THandler& handler) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (*it == handler) {
        handlers_.erase(it);
        return;
      }
    }
  }

  int Count() const { return static_cast<int>(handlers_.size()); }
  // A copy, so that calling it stays sound while the handler changes the list.
  THandler At(int index) const { return handlers_[static_cast<size_t>(index)]; }

  // Calls from the most recently added to the first, so that a handler may remove itself (or
  // one added after it) while it runs without another handler being skipped or called twice.
  void CallBackwards(Args... args) const {
    for (int i = Count() - 1; i >= 0; --i) {
      if (i >= Count()) continue;
      At(i)(args...);
    }
  }

  // Calls in the order of adding; handlers added meanwhile are called as well.
  void CallForwards(Args... args) const {
    for (int i = 0; i < Count(); ++i) {
      At(i)(args...);
    }
  }

private:
  std::vector<THandler> handlers_;
};

}  // namespace tsq
