#pragma once
// A control whose widget lives on an X visual chosen by someone else: GLX decides which visual a
// GL surface needs, and the widget and its X window must be created on it. The widget is of the
// type "GtkGLArea", a drawing area with a window of its own and without GTK's double buffering,
// which would paint over what GL draws.
#include <cstdint>

#include "kit/control.h"

typedef unsigned long GType;

namespace tsq {

class TCustomVisualControl : public TControl {
public:
  TCustomVisualControl(TComponent* owner, uint64_t visualID);

  uint64_t VisualID() const { return visualID_; }
  // The X window of the widget; 0 before the widget is realised. GUI thread only.
  unsigned long XWindow();

protected:
  GtkWidget* CreateWidget() override;

private:
  uint64_t visualID_;
};

// The "GtkGLArea" widget type, registered on first use.
GType GtkGLAreaGetType();

}  // namespace tsq
