#pragma once
// GL objects that belong to a context rather than to any item: a program and a sampler that a
// kind of pass makes once and reuses for every job. They are made on first use on the thread
// whose context is current and freed by the context's owner while it is still current, before
// the context closes. A thread_local or a static would be freed at thread or process exit,
// when no context is current any more, and GL would drop those deletions: the objects would
// stay behind in the share group for as long as the preview window's context lives.
#include <memory>
#include <typeindex>
#include <vector>

namespace tsq {

class TContextObjects {
public:
  TContextObjects() = default;
  // Frees what is left; only right when the context is still current (its owner calls Free
  // before closing the context, so nothing is left then).
  ~TContextObjects() { Free(); }
  TContextObjects(const TContextObjects&) = delete;
  TContextObjects& operator=(const TContextObjects&) = delete;

  // The context's one object of type T, made by T's default constructor on the first call.
  // Thread of the context only.
  template <class T>
  T& Get() {
    for (const TEntry& entry : entries_)
      if (entry.type == typeid(T)) return *static_cast<T*>(entry.object.get());
    TEntry entry{typeid(T), TObjectPtr(new T(), [](void* object) { delete static_cast<T*>(object); })};
    T& object = *static_cast<T*>(entry.object.get());
    entries_.push_back(std::move(entry));
    return object;
  }

  // With the context current: frees every object, the last made first (a later one may use an
  // earlier one).
  void Free() {
    while (!entries_.empty()) entries_.pop_back();
  }

  bool Empty() const { return entries_.empty(); }

private:
  using TObjectPtr = std::unique_ptr<void, void (*)(void*)>;
  struct TEntry {
    std::type_index type;
    TObjectPtr object;
  };
  std::vector<TEntry> entries_;  // few kinds: a walk is quicker than a map
};

}  // namespace tsq
