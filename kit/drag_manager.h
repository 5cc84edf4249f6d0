#pragma once
// The one drag in progress. Controls report their left-button presses, moves and releases here;
// the manager starts the drag once the pointer moved far enough, asks the control under the
// pointer whether it accepts, shows that in the cursor, and drops or cancels on release.
#include <memory>

#include "kit/control_events.h"
#include "kit/cursor.h"
#include "kit/drag_object.h"

namespace tsq {

class TControl;

// Distance in pixels that the pointer must move with the button held before a drag starts.
constexpr int kDragThreshold = 5;

class TDragManager {
public:
  // A press on a control in automatic drag mode: a drag may follow.
  void Arm(TControl* source, TPoint screen);
  void Disarm(TControl* source);
  // Starts a drag now (immediate) or arms it at the pointer's position.
  void Begin(TControl* source, bool immediate);
  // A move of the pointer while source got the events; true when a drag takes it.
  bool PointerMoved(TControl* source, TPoint screen);
  // Ends the drag: a drop on an accepting target, otherwise a cancel.
  void PointerReleased(TPoint screen);
  void Cancel();
  void ControlDestroyed(TControl* control);

  bool Active() const { return dragObject_ != nullptr; }
  TControl* Source() const { return Active() ? source_ : nullptr; }
  TControl* Target() const { return target_; }
  bool Accepted() const { return accepted_; }
  // The cursor the drag shows: crDrag over an accepting target, crNoDrop elsewhere.
  TCursor Cursor() const { return accepted_ ? TCursor::crDrag : TCursor::crNoDrop; }

private:
  void Start(TPoint screen);
  void Track(TPoint screen);
  void Finish(TControl* target, TPoint screen, bool drop);
  void ShowCursor();

  TControl* source_ = nullptr;  // armed or dragging
  TPoint armedAt_;
  std::unique_ptr<TDragObject> dragObject_;
  TControl* target_ = nullptr;
  bool accepted_ = false;
  bool grabbed_ = false;
};

TDragManager& DragManager();

}  // namespace tsq
