/*
 * Holds lines of text with their objects and sends each change through Changed, which calls the
 * owner's handler at once or, inside an update bracket, leaves one call for EndUpdate.
 */
#include "kit/strings.h"

#include "foundation/exceptions.h"

namespace tsq {

void TStrings::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
}

const std::string& TStrings::operator[](int index) const {
  CheckIndex(index);
  return lines_[static_cast<size_t>(index)].text;
}

TStrings::TObject TStrings::Objects(int index) const {
  CheckIndex(index);
  return lines_[static_cast<size_t>(index)].object;
}

int TStrings::AddObject(std::string text, TObject object) {
  lines_.push_back({std::move(text), object});
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, std::string text, TObject object) {
  // An index equal to Count() is allowed here, unlike in CheckIndex, and appends the line.
  if (index < 0 || index > Count()) throw EOutOfRange(index, 0, Count());
  lines_.insert(lines_.begin() + index, Line{std::move(text), object});
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index);
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list changes nothing, so the handler is not called.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

void TStrings::SetString(int index, std::string text) {
  CheckIndex(index);
  lines_[static_cast<size_t>(index)].text = std::move(text);
  Changed();
}

int TStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (lines_[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

int TStrings::IndexOfObject(TObject object) const {
  for (int i = 0; i < Count(); ++i)
    if (lines_[static_cast<size_t>(i)].object == object) return i;
  return -1;
}

// Brackets nest: after two BeginUpdate calls and three changes, the first EndUpdate is silent and
// the second calls the handler once. A surplus call leaves the count at 0.
void TStrings::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && changedInUpdate_) {
    // Reset before the call, so that a handler which brackets changes of its own starts with a
    // clear flag.
    changedInUpdate_ = false;
    if (onChange_) onChange_();
  }
}

void TStrings::Changed() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (onChange_) onChange_();
}

}  // namespace tsq
