#pragma once
// A scroll box: a container whose children may reach past its edges; scroll bars appear as
// needed to reach them. Painting (Paint) draws on the scrolled area under the children.
#include "kit/control.h"

namespace tsq {

class TScrollBox : public TControl {
public:
  explicit TScrollBox(TComponent* owner = nullptr);

  // The scroll position: the point of the scrolled area shown at the top-left.
  TPoint ScrollPosition();
  void SetScrollPosition(TPoint position);

protected:
  GtkWidget* CreateWidget() override;
};

}  // namespace tsq
