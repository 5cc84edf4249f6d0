#pragma once
// The GL context of the GL benchmarks: made once, the way the program makes its contexts (a
// double-buffered context on a hidden GTK window), and current on the main thread from then on.
// It is activated once, when it is built: an activation re-resolves every GL entry point (several
// milliseconds), which the program pays only when it builds a context, so a baseline that paid
// it per round would flatter the program. The render thread's hand-over makes it current again
// when it is done. Raises when there is no X display (run the benchmarks under xvfb-run, as
// tools/bench does).
#include <gtk/gtk.h>

#include <memory>

#include "gl/context.h"
#include "gl/gl_loader.h"
#include "kit/form.h"
#include "kit/widget_set.h"

namespace tsq::bench {

class TBenchGL {
public:
  static TglcContext& Context() {
    static TBenchGL instance;
    return *instance.context_;
  }

private:
  TBenchGL() {
    InitializeWidgetSet();
    form_ = std::make_unique<TForm>();
    form_->SetBounds(0, 0, 64, 64);
    form_->SetVisible(false);
    form_->RealizeHandle();
    GtkAllocation allocation{0, 0, 64, 64};
    gtk_widget_size_allocate(form_->Handle(), &allocation);
    context_ = TglcContext::GetPlatformClass().Create(form_.get(), TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0),
                                                      nullptr);
    context_->BuildContext();
  }

  std::unique_ptr<TForm> form_;
  std::unique_ptr<TglcContext> context_;
};

}  // namespace tsq::bench
