#pragma once
// The widget kit's dispatcher: runs the jobs from the GLib main loop of the default context,
// which the GTK main loop and the application's message processing iterate. The GUI thread is
// the one marked by SetMainThreadId. The kit installs it as the standard dispatcher when the
// widget set opens (kit/widget_set.h).
#include "foundation/gui_dispatch.h"

namespace tsq {

class TGtkGuiDispatcher : public IGuiDispatcher {
public:
  void Synchronize(TGuiJob job) override;
  void Queue(TGuiJob job) override;
  bool HasPendingJobs() const override;
  // The application's message processing: every pending event, posted jobs among them.
  void ProcessPending() override;
};

// The one the kit installs.
TGtkGuiDispatcher& StandardGtkGuiDispatcher();

}  // namespace tsq
