#include "kit/form_placement.h"

#include <gtk/gtk.h>

#include "kit/application.h"
#include "kit/dialog_service.h"
#include "kit/form.h"
#include "kit/screen.h"

namespace tsq {

namespace {

struct TArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Where the main window stands now. A window manager may have moved or clamped it since the
// program last sized it (a taller docked form, the screen's edge) and told the program so only
// by an event not handled yet: the X server's word is taken. Its place is that of its frame,
// which is what a dialog's Left and Top place too.
TArea MainWindowArea(TForm& main) {
  TArea area{main.Left(), main.Top(), main.Width(), main.Height()};
  GdkWindow* window = main.HandleAllocated() ? gtk_widget_get_window(main.Handle()) : nullptr;
  if (window == nullptr || !gdk_window_is_visible(window)) return area;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(window, &frame);
  area.Left = frame.x;
  area.Top = frame.y;
  gdk_drawable_get_size(GDK_DRAWABLE(window), &area.Width, &area.Height);
  return area;
}

}  // namespace

void CentreOverMainForm(TForm& form) {
  // Under a window manager a form without a place of its own would stand at the screen's corner.
  TForm* main = Application().MainForm();
  TArea area;
  if (main != nullptr && main != &form && main->IsTopLevel()) {
    area = MainWindowArea(*main);
  } else {
    const TMonitorGeometry monitor = PrimaryMonitor();
    area = TArea{monitor.Left, monitor.Top, monitor.Width, monitor.Height};
  }
  form.SetBounds(area.Left + (area.Width - form.Width()) / 2, area.Top + (area.Height - form.Height()) / 2,
                 form.Width(), form.Height());
}

TModalResult ShowModalOverMainForm(TForm& form) {
  CentreOverMainForm(form);
  return DialogService().ShowModalForm(form);
}

}  // namespace tsq
