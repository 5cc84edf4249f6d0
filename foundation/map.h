#pragma once
// A key/value map kept as a sorted set of pairs, ordered by key. An owning map frees the values it
// removes or replaces; keys are never freed.
#include <memory>

#include "foundation/comparer.h"
#include "foundation/hash_set.h"

namespace tsq {

template <typename TKey, typename TValue>
class TutlKeyValuePair {
public:
  TutlKeyValuePair() = default;
  TutlKeyValuePair(TKey key, TValue value) : key_(std::move(key)), value_(std::move(value)) {}

  const TKey& Key() const { return key_; }
  const TValue& Value() const { return value_; }
  TValue& MutableValue() { return value_; }

private:
  TKey key_{};
  TValue value_{};
};

// A pair lets go of its value as an element would; its key is never freed.
template <typename TKey, typename TValue>
struct TutlElementTraits<TutlKeyValuePair<TKey, TValue>> {
  using TPair = TutlKeyValuePair<TKey, TValue>;
  static void Finalize(TPair& pair, bool freeObject) { FinalizeObject(pair.MutableValue(), freeObject); }
  static bool HoldsSameObject(const TPair& held, const TPair& replacement) {
    return TutlElementTraits<TValue>::HoldsSameObject(held.Value(), replacement.Value());
  }
};

template <typename TKey, typename TValue>
class TutlCustomMap {
public:
  using TKeyValuePair = TutlKeyValuePair<TKey, TValue>;

  // Orders pairs by their keys with the map's key comparer.
  class TKVPComparer : public IutlComparer<TKeyValuePair> {
  public:
    explicit TKVPComparer(IutlComparerPtr<TKey> keyComparer) : keyComparer_(std::move(keyComparer)) {}
    int Compare(const TKeyValuePair& i1, const TKeyValuePair& i2) const override {
      return keyComparer_->Compare(i1.Key(), i2.Key());
    }

  private:
    IutlComparerPtr<TKey> keyComparer_;
  };

  class THashSet : public TutlCustomHashSet<TKeyValuePair> {
  public:
    using TutlCustomHashSet<TKeyValuePair>::TutlCustomHashSet;
    using TutlCustomHashSet<TKeyValuePair>::SetItem;
  };

  // Walks one view of the pairs in key order, reading the map at each step.
  template <typename TElement, const TElement& (*Select)(const TKeyValuePair&)>
  class TView {
  public:
    class TIterator {
    public:
      TIterator(const THashSet& pairs, int32_t position) : pairs_(&pairs), position_(position) {}
      const TElement& operator*() const { return Select(pairs_->GetItem(position_)); }
      TIterator& operator++() {
        ++position_;
        return *this;
      }
      bool operator!=(typename THashSet::TIterator::TEnd) const { return position_ < pairs_->Count(); }

    private:
      const THashSet* pairs_;
      int32_t position_;
    };

    explicit TView(const THashSet& pairs) : pairs_(&pairs) {}
    int32_t Count() const { return pairs_->Count(); }
    const TElement& GetItem(int32_t index) const { return Select(pairs_->GetItem(index)); }
    const TElement& operator[](int32_t index) const { return GetItem(index); }
    TIterator begin() const { return TIterator(*pairs_, 0); }
    typename THashSet::TIterator::TEnd end() const { return {}; }

  private:
    const THashSet* pairs_;
  };

  static const TKey& SelectKey(const TKeyValuePair& pair) { return pair.Key(); }
  static const TValue& SelectValue(const TKeyValuePair& pair) { return pair.Value(); }
  static const TKeyValuePair& SelectPair(const TKeyValuePair& pair) { return pair; }
  using TKeyWrapper = TView<TKey, &SelectKey>;
  using TValueWrapper = TView<TValue, &SelectValue>;
  using TKeyValuePairWrapper = TView<TKeyValuePair, &SelectPair>;

  TutlCustomMap(IutlComparerPtr<TKey> comparer, bool ownsObjects = true)
      : comparer_(RequireComparer(std::move(comparer))),
        pairs_(std::make_shared<TKVPComparer>(comparer_), ownsObjects) {}
  virtual ~TutlCustomMap() = default;
  TutlCustomMap(const TutlCustomMap&) = delete;
  TutlCustomMap& operator=(const TutlCustomMap&) = delete;

  int32_t Count() const { return pairs_.Count(); }
  int32_t GetCount() const { return Count(); }
  bool OwnsObjects() const { return pairs_.OwnsObjects(); }
  void Clear() { pairs_.Clear(); }

  // The value of key; the empty value (nullptr for objects) when the key is absent.
  TValue GetValue(const TKey& key) const {
    int32_t index = IndexOf(key);
    return index >= 0 ? pairs_.GetItem(index).Value() : TValue{};
  }
  bool TryGetValue(const TKey& key, TValue& value) const {
    int32_t index = IndexOf(key);
    if (index < 0) return false;
    value = pairs_.GetItem(index).Value();
    return true;
  }
  bool Contains(const TKey& key) const { return IndexOf(key) >= 0; }
  int32_t IndexOf(const TKey& key) const { return pairs_.IndexOf(SearchKey(key)); }

  // Replaces the value of an existing key (an owning map frees the old value).
  void SetValue(const TKey& key, TValue value) {
    int32_t index = IndexOf(key);
    if (index < 0) throw EutlMap("key not found");
    pairs_.SetItem(index, TKeyValuePair(key, std::move(value)));
  }

  // An existing key raises and keeps its value; the rejected value stays the caller's.
  void Add(const TKey& key, TValue value) {
    if (!pairs_.Add(TKeyValuePair(key, std::move(value)))) throw EutlMapKeyAlreadyExists();
  }

  // Deletes the pair (an owning map frees the value).
  void Delete(const TKey& key) {
    if (!pairs_.Remove(SearchKey(key))) throw EutlMapKeyNotFound();
  }

  const TValue& GetValueAt(int32_t index) const { return pairs_.GetItem(index).Value(); }
  const TKey& GetKeyAt(int32_t index) const { return pairs_.GetItem(index).Key(); }

  TKeyWrapper Keys() const { return TKeyWrapper(pairs_); }
  TValueWrapper Values() const { return TValueWrapper(pairs_); }
  TKeyValuePairWrapper KeyValuePairs() const { return TKeyValuePairWrapper(pairs_); }

  // The map itself walks its values in key order.
  typename TValueWrapper::TIterator begin() const { return Values().begin(); }
  typename THashSet::TIterator::TEnd end() const { return {}; }

private:
  static IutlComparerPtr<TKey> RequireComparer(IutlComparerPtr<TKey> comparer) {
    if (!comparer) throw EArgumentNil("aComparer");
    return comparer;
  }
  static TKeyValuePair SearchKey(const TKey& key) { return TKeyValuePair(key, TValue{}); }

  IutlComparerPtr<TKey> comparer_;
  THashSet pairs_;
};

template <typename TKey, typename TValue>
class TutlMap : public TutlCustomMap<TKey, TValue> {
public:
  explicit TutlMap(bool ownsObjects = true)
      : TutlCustomMap<TKey, TValue>(std::make_shared<TutlComparer<TKey>>(), ownsObjects) {}
};

}  // namespace tsq
