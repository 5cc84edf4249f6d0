/*
 * Runs one drag at a time, from a pressed control to the drop. Arm or Begin records the source and
 * the starting point, PointerMoved starts the drag once the pointer has gone far enough, and Track
 * then tells the controls under the pointer and notes whether the current one accepts.
 * PointerReleased and Cancel both end in Finish, which drops or not and notifies the source.
 */
#include "kit/drag_manager.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "kit/control.h"
#include "kit/window_at_point.h"

namespace tsq {

void TDragManager::Arm(TControl* source, TPoint screen) {
  if (Active()) return;
  source_ = source;
  armedAt_ = screen;
}

void TDragManager::Disarm(TControl* source) {
  if (!Active() && source_ == source) source_ = nullptr;
}

void TDragManager::Begin(TControl* source, bool immediate) {
  if (Active()) return;
  gint x = 0;
  gint y = 0;
  gdk_display_get_pointer(gdk_display_get_default(), nullptr, &x, &y, nullptr);
  source_ = source;
  armedAt_ = TPoint{x, y};
  // Without immediate the drag is only armed here, and PointerMoved starts it after the threshold.
  if (immediate) Start(armedAt_);
}

bool TDragManager::PointerMoved(TControl* source, TPoint screen) {
  if (source_ != source) return false;
  if (!Active()) {
    // Moving far enough along either axis is enough to start.
    if (std::abs(screen.X - armedAt_.X) < kDragThreshold && std::abs(screen.Y - armedAt_.Y) < kDragThreshold)
      return false;
    Start(screen);
    if (!Active()) return false;
  }
  Track(screen);
  return true;
}

void TDragManager::Start(TPoint screen) {
  std::unique_ptr<TDragObject> dragObject;
  TControl* source = source_;
  source->DoStartDrag(dragObject);
  // The handler may have called Cancel, which clears source_; the local copy shows the change.
  if (source_ != source) return;  // the start handler ended the drag
  if (dragObject == nullptr) dragObject = std::make_unique<TDragObject>(source);
  dragObject_ = std::move(dragObject);
  target_ = nullptr;
  accepted_ = false;
  source->SetMouseCapture(true);
  grabbed_ = true;
  Track(screen);
}

void TDragManager::Track(TPoint screen) {
  TControl* target = FindControlAtScreenPoint(screen);
  // The old target hears that the pointer left before the new one hears that it entered; its
  // answer is thrown away.
  if (target != target_ && target_ != nullptr) {
    TPoint local = target_->ScreenToClient(screen);
    bool ignored = false;
    target_->DragOver(dragObject_.get(), local.X, local.Y, TDragState::dsDragLeave, ignored);
  }
  TDragState state = target == target_ ? TDragState::dsDragMove : TDragState::dsDragEnter;
  target_ = target;
  // Acceptance is asked anew at each move, so a target that leaves the flag alone, or is disabled
  // and not asked, refuses.
  accepted_ = false;
  if (target_ != nullptr && target_->Enabled()) {
    TPoint local = target_->ScreenToClient(screen);
    target_->DragOver(dragObject_.get(), local.X, local.Y, state, accepted_);
  }
  ShowCursor();
}

void TDragManager::ShowCursor() {
  if (source_ == nullptr || !source_->HandleAllocated()) return;
  GdkWindow* window = gtk_widget_get_window(source_->Handle());
  if (window == nullptr) return;
  GdkCursor* cursor = NewGdkCursor(Cursor());
  gdk_window_set_cursor(window, cursor);
  if (cursor != nullptr) gdk_cursor_unref(cursor);
}

void TDragManager::PointerReleased(TPoint screen) {
  if (!Active()) return;
  // The release point may differ from the last move, so the target and its answer are brought up
  // to date first.
  Track(screen);
  Finish(accepted_ ? target_ : nullptr, screen, accepted_);
}

void TDragManager::Cancel() {
  if (Active()) Finish(nullptr, TPoint{}, false);
  source_ = nullptr;
}

void TDragManager::Finish(TControl* target, TPoint screen, bool drop) {
  TControl* source = source_;
  // The state is moved into locals and cleared before any handler runs, so DragDrop and DoEndDrag
  // find no drag left in the manager.
  std::unique_ptr<TDragObject> dragObject = std::move(dragObject_);
  source_ = nullptr;
  target_ = nullptr;
  accepted_ = false;
  if (grabbed_ && source != nullptr) {
    source->SetMouseCapture(false);
    source->SetCursor(source->Cursor());
  }
  grabbed_ = false;
  TPoint local = target != nullptr ? target->ScreenToClient(screen) : TPoint{};
  if (drop && target != nullptr) target->DragDrop(dragObject.get(), local.X, local.Y);
  // The source is told even when nothing was dropped; target is then nullptr and the point 0, 0.
  if (source != nullptr) source->DoEndDrag(target, local.X, local.Y);
  // An object without AutoFree outlives the drag, so the unique_ptr gives it up instead of
  // deleting it.
  if (!dragObject->AutoFree()) (void)dragObject.release();
}

// Drops the pointers to a dying control. Losing the target lets the drag go on, while losing the
// source ends it with no further calls to either control.
void TDragManager::ControlDestroyed(TControl* control) {
  if (control == target_) target_ = nullptr;
  if (control != source_) return;
  if (Active()) {
    grabbed_ = false;
    dragObject_.reset();
    target_ = nullptr;
    accepted_ = false;
  }
  source_ = nullptr;
}

TDragManager& DragManager() {
  static TDragManager manager;
  return manager;
}

}  // namespace tsq
