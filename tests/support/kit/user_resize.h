#pragma once
// A size that the user gives a top-level window, not the program: the window manager is asked for
// it as a pager or a drag of the frame asks, and the program learns it from the manager's
// ConfigureNotify alone. Without a manager the X server resizes the window directly.
typedef struct _GdkDrawable GdkWindow;  // as GDK 2 declares it

namespace tsq::test {

void ResizeAsTheUser(GdkWindow* window, int width, int height);

}  // namespace tsq::test
