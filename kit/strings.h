#pragma once
// The lines of a list control (combo box, list box, radio group), each with an object: a value
// the program attaches to the line (a GL enumeration value, an ordinal, an item). The owning
// control is told after every change, or once at EndUpdate when changes are bracketed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tsq {

class TStrings {
public:
  using TObject = std::intptr_t;

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;
  TObject Objects(int index) const;
  template <typename T>
  T* ObjectAs(int index) const {
    return reinterpret_cast<T*>(Objects(index));
  }

  int Add(std::string text) { return AddObject(std::move(text), 0); }
  int AddObject(std::string text, TObject object);
  template <typename T>
  int AddObject(std::string text, T* object) {
    return AddObject(std::move(text), reinterpret_cast<TObject>(object));
  }
  void Insert(int index, std::string text, TObject object = 0);
  void Delete(int index);
  void Clear();
  void SetString(int index, std::string text);
  // The index of the first line with the text or the object; -1 for none.
  int IndexOf(const std::string& text) const;
  int IndexOfObject(TObject object) const;
  template <typename T>
  int IndexOfObject(T* object) const {
    return IndexOfObject(reinterpret_cast<TObject>(object));
  }

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

  // For the owning control.
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
  struct Line {
    std::string text;
    TObject object;
  };
  void CheckIndex(int index) const;
  void Changed();

  std::vector<Line> lines_;
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
  std::function<void()> onChange_;
};

}  // namespace tsq
