#include "kit/dialog_placement.h"

#include <gtk/gtk.h>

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

// The main window's GTK window; nullptr while there is none.
GtkWindow* MainFormWindow() {
  TForm* main = TForm::MainWindow();
  if (main == nullptr || !main->IsTopLevel() || !main->HandleAllocated()) return nullptr;
  return GTK_WINDOW(main->Handle());
}

}  // namespace

// Under a window manager a window without a place of its own would stand at the screen's corner.
TPoint CentredPlace(const TForm* window, int width, int height) {
  TForm* main = TForm::MainWindow();
  TArea area;
  if (main != nullptr && main != window && main->IsTopLevel()) {
    area = MainWindowArea(*main);
  } else {
    const TMonitorGeometry monitor = PrimaryMonitor();
    area = TArea{monitor.Left, monitor.Top, monitor.Width, monitor.Height};
  }
  return TPoint{area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2};
}

void MakeTransientForMainForm(GtkWindow* dialog) {
  GtkWindow* parent = MainFormWindow();
  if (parent != dialog) gtk_window_set_transient_for(dialog, parent);
}

// GTK's own centring on the parent centres the dialog's frame on the main window's client area,
// a title bar's height below the place the program's own dialogs take.
void PlaceGtkDialogOverMainForm(GtkWindow* dialog) {
  MakeTransientForMainForm(dialog);
  gint width = 0;
  gint height = 0;
  gtk_window_get_size(dialog, &width, &height);  // before it is shown: the size it will ask for
  const TPoint place = CentredPlace(nullptr, width, height);
  gtk_window_set_position(dialog, GTK_WIN_POS_NONE);
  gtk_window_move(dialog, place.X, place.Y);
}

}  // namespace tsq
