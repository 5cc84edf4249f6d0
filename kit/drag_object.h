#pragma once
// In-application drag and drop between controls. A drag starts from a control (automatically
// when its drag mode is dmAutomatic and the left button moves far enough while pressed, or by
// BeginDrag); its OnStartDrag may hand out a drag object that describes what is dragged. Every
// control under the pointer is asked through OnDragOver whether it accepts the drag; a release
// over a control that accepted runs its OnDragDrop. The source's OnEndDrag ends every drag.
#include <functional>
#include <memory>

#include "kit/control_events.h"

namespace tsq {

class TControl;

enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What is being dragged. The kit frees it when the drag ends unless AutoFree is off.
class TDragObject {
public:
  explicit TDragObject(TControl* control) : control_(control) {}
  virtual ~TDragObject() = default;
  TControl* Control() const { return control_; }
  bool AutoFree() const { return autoFree_; }

protected:
  bool autoFree_ = true;

private:
  TControl* control_;
};

// The drag object meant for subclassing: freed when the drag ends.
class TDragObjectEx : public TDragObject {
public:
  using TDragObject::TDragObject;
};

// Handlers. A start handler may leave dragObject empty: the kit then drags a plain TDragObject
// for the control. Source is the drag object, never null while a drag runs.
using TStartDragEvent = std::function<void(TComponent* sender, std::unique_ptr<TDragObject>& dragObject)>;
using TDragOverEvent =
    std::function<void(TComponent* sender, TDragObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TComponent* sender, TDragObject* source, int x, int y)>;
using TEndDragEvent = std::function<void(TComponent* sender, TControl* target, int x, int y)>;

}  // namespace tsq
