#pragma once
// A component that a form places to take part in application events: while it has an idle
// handler, the application calls it whenever the main loop is idle. Freeing it unhooks it.
#include "kit/application.h"
#include "kit/component.h"

namespace tsq {

class TApplicationProperties : public TComponent {
public:
  explicit TApplicationProperties(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TApplicationProperties() override { SetOnIdle(nullptr); }

  void SetOnIdle(TIdleEvent handler);

private:
  TIdleEvent onIdle_;
  int idleHandlerId_ = 0;
};

}  // namespace tsq
