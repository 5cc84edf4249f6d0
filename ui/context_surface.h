#pragma once
// The control that a GL context draws on, where the platform lays one of its own over the
// caller's control (GTK2/GLX does). Kept apart because the platform's headers bring Xlib's
// macros, which clash with ordinary names such as Status.
namespace tsq {

class TglcContext;
class TRenderControl;

// nullptr for a context that draws on the caller's control itself.
TRenderControl* ContextSurface(TglcContext& context);

}  // namespace tsq
