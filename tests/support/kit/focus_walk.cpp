#include "tests/support/kit/focus_walk.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "kit/form.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/process_until.h"

namespace tsq::test {
namespace {

struct TStopSearch {
  TControl* control;
  bool found = false;
};

// Whether a widget of the control itself (not of a control inside it) takes the focus now.
void FindOwnFocusable(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<TStopSearch*>(data);
  if (search->found || TControl::ControlOfWidget(widget) != search->control) return;
  if (gtk_widget_get_can_focus(widget) && gtk_widget_is_sensitive(widget) && gtk_widget_get_mapped(widget)) {
    search->found = true;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindOwnFocusable, data);
}

bool IsTabStop(TControl& control) {
  if (!control.HandleAllocated()) return false;
  TStopSearch search{&control};
  FindOwnFocusable(control.Handle(), &search);
  return search.found;
}

// The control's middle in its window, where GTK has put it.
TPoint Middle(TControl& control) {
  GtkWidget* widget = control.Handle();
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &x, &y);
  return TPoint{x + widget->allocation.width / 2, y + widget->allocation.height / 2};
}

// The form whose window the control lies in; nullptr when it is in none of ours.
TForm* FormOf(TControl& control) {
  TControl* top = &control;
  while (top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<TForm*>(top);
}

// What the control shows on the screen now, once every drawing GTK has pending is done. GTK
// draws the focus only in the window that has the keyboard focus, and draws nothing at all in a
// window that waits for the window manager's answer to a size it asked for (a settings form
// docked into the main window grows it): a window that the manager is still activating or
// resizing is waited for, or the control would look the same with the focus and without.
std::string PixelsOf(TControl& control) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(control.Handle());
  const TForm* form = FormOf(control);
  if (GTK_IS_WINDOW(toplevel))
    ProcessUntil([&] {
      return gtk_window_is_active(GTK_WINDOW(toplevel)) != FALSE && (form == nullptr || !form->SizeRequestPending());
    });
  TInputDriver::ProcessEvents();
  gdk_window_process_all_updates();
  gdk_flush();
  GtkWidget* widget = control.Handle();
  const GtkAllocation& area = widget->allocation;
  const bool own = gtk_widget_get_has_window(widget);
  if (!gtk_widget_get_mapped(widget) || !gdk_window_is_viewable(gtk_widget_get_window(widget))) return {};
  GdkPixbuf* pixels = gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(widget), nullptr, own ? 0 : area.x,
                                                   own ? 0 : area.y, 0, 0, area.width, area.height);
  if (pixels == nullptr) return {};
  const std::string bytes(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(pixels)),
                          static_cast<size_t>(gdk_pixbuf_get_rowstride(pixels)) * static_cast<size_t>(area.height));
  g_object_unref(pixels);
  return bytes;
}

}  // namespace

std::vector<TControl*> WalkShowingNoFocus(TControl& control, int presses, bool backwards) {
  std::vector<TControl*> unseen;
  TControl* previous = FocusedControl(control);
  std::string previousFocused = previous != nullptr ? PixelsOf(*previous) : std::string();
  for (int i = 0; i < presses; ++i) {
    TControl* focused = WalkFocus(control, 1, backwards).front();
    if (previous != nullptr && previous != focused &&
        (previousFocused.empty() || PixelsOf(*previous) == previousFocused))
      unseen.push_back(previous);
    previous = focused;
    previousFocused = focused != nullptr ? PixelsOf(*focused) : std::string();
  }
  return unseen;
}

TControl* FocusedControl(TControl& control) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(control.Handle());
  if (!GTK_IS_WINDOW(toplevel)) return nullptr;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
  return focus != nullptr ? TControl::ControlOfWidget(focus) : nullptr;
}

std::vector<TControl*> WalkFocus(TControl& control, int presses, bool backwards) {
  std::vector<TControl*> visited;
  const TShiftState shift = backwards ? TShiftState{TShiftStateEnum::ssShift} : TShiftState{};
  for (int i = 0; i < presses; ++i) {
    // GTK binds Shift+Tab to its own key value.
    TInputDriver::PressKey(control, backwards ? GDK_ISO_Left_Tab : GDK_Tab, shift);
    visited.push_back(FocusedControl(control));
  }
  return visited;
}

namespace {

// The controls in layout order: top to bottom by their middles, left to right within a row.
void SortByLayout(std::vector<TControl*>& controls) {
  std::stable_sort(controls.begin(), controls.end(), [](TControl* a, TControl* b) { return Middle(*a).Y < Middle(*b).Y; });
  // Rows: a control whose middle lies within the height of the row's first control joins it.
  for (size_t first = 0; first < controls.size();) {
    size_t end = first + 1;
    const TPoint head = Middle(*controls[first]);
    while (end < controls.size() &&
           (Middle(*controls[end]).Y - head.Y) * 2 < std::max(controls[first]->Height(), controls[end]->Height()))
      ++end;
    std::stable_sort(controls.begin() + static_cast<long>(first), controls.begin() + static_cast<long>(end),
                     [](TControl* a, TControl* b) { return Middle(*a).X < Middle(*b).X; });
    first = end;
  }
}

// A container's stops come together, where the container stands among its siblings: GTK moves
// the focus through one container's children before it goes on to the next container.
void CollectInLayoutOrder(TControl& control, std::vector<TControl*>& stops) {
  if (IsTabStop(control)) stops.push_back(&control);
  std::vector<TControl*> children;
  for (int i = 0; i < control.ControlCount(); ++i)
    if (control.Controls(i)->HandleAllocated() && gtk_widget_get_mapped(control.Controls(i)->Handle()))
      children.push_back(control.Controls(i));
  SortByLayout(children);
  for (TControl* child : children) CollectInLayoutOrder(*child, stops);
}

}  // namespace

std::vector<TControl*> TabStops(TControl& root) {
  std::vector<TControl*> stops;
  CollectInLayoutOrder(root, stops);
  return stops;
}

bool LaidOut(TControl& root) {
  if (!root.HandleAllocated() || root.Handle()->allocation.x < 0) return false;
  for (int i = 0; i < root.ControlCount(); ++i)
    if (root.Controls(i)->Visible() && !LaidOut(*root.Controls(i))) return false;
  return true;
}

std::string Names(const std::vector<TControl*>& controls) {
  std::string names;
  for (TControl* control : controls) {
    if (!names.empty()) names += ", ";
    names += control == nullptr ? std::string("(none)") : control->Name().empty() ? std::string("(unnamed)") : control->Name();
  }
  return names;
}

}  // namespace tsq::test
