#pragma once

#include <optional>

namespace tsq {

class TItem2D;

// A choice that depends on the source's format (the channels a filter works on, a generator's
// alpha switch), as a project stored it. Projects restore an item's settings before its sources,
// so at LoadSettings no source with a format can take the choice yet: it is kept for the source
// that the same load sets, until that source has a format. A source set by the user afterwards
// gets the default choice for a new source.
template <typename T>
class TStoredSourceChoice {
 public:
  // From LoadSettings: keeps `value` unless the current source already has a format (then the
  // setter took it and nothing is left to wait for).
  void Keep(const T& value, const TItem2D* source, bool sourceHasFormat) {
    value_.reset();
    if (source && sourceHasFormat) return;
    value_ = value;
    for_ = source;
    loading_ = true;
  }

  // From SetSource: outside a load a new source drops the stored choice; inside it, the choice
  // waits for this source.
  void SourceSet(const TItem2D* source) {
    if (!loading_) value_.reset();
    for_ = value_ ? source : nullptr;
  }

  // The stored choice when `source` is the one it waits for; it is used up once that source has
  // a format.
  std::optional<T> TakeFor(const TItem2D& source, bool sourceHasFormat) {
    if (!value_ || for_ != &source) return std::nullopt;
    const T value = *value_;
    if (sourceHasFormat) value_.reset();
    return value;
  }

  // The stored choice while it still waits for its source's format: what the item holds then is
  // only the stand-in for a source without channels, and a project saved meanwhile (one saved
  // right after it opened) must keep the choice instead.
  const std::optional<T>& Waiting() const { return value_; }

  // From CanFinishUpdate: the update that loaded the settings is over, and a choice that no
  // source of the load waits for has nothing left to apply to.
  void LoadFinished() {
    loading_ = false;
    if (!for_) value_.reset();
  }

 private:
  std::optional<T> value_;
  const TItem2D* for_ = nullptr;
  bool loading_ = false;
};

}  // namespace tsq
