#include "kit/application_properties.h"

namespace tsq {

void TApplicationProperties::SetOnIdle(TIdleEvent handler) {
  if (idleHandlerId_ != 0) Application().RemoveOnIdleHandler(idleHandlerId_);
  idleHandlerId_ = 0;
  onIdle_ = std::move(handler);
  if (!onIdle_) return;
  // The handler is called with this component as its sender.
  idleHandlerId_ = Application().AddOnIdleHandler([this](TComponent*, bool& done) { onIdle_(this, done); });
}

}  // namespace tsq
