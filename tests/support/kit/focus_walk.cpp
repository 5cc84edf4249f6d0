#include "tests/support/kit/focus_walk.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/kit/input_driver.h"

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

void CollectStops(TControl& control, std::vector<TControl*>& stops) {
  if (IsTabStop(control)) stops.push_back(&control);
  for (int i = 0; i < control.ControlCount(); ++i) CollectStops(*control.Controls(i), stops);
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

}  // namespace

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

std::vector<TControl*> TabStops(TControl& root) {
  std::vector<TControl*> stops;
  CollectStops(root, stops);
  std::stable_sort(stops.begin(), stops.end(), [](TControl* a, TControl* b) { return Middle(*a).Y < Middle(*b).Y; });
  // Rows: a control whose middle lies within the height of the row's first control joins it.
  for (size_t first = 0; first < stops.size();) {
    size_t end = first + 1;
    const TPoint head = Middle(*stops[first]);
    while (end < stops.size() && (Middle(*stops[end]).Y - head.Y) * 2 < stops[first]->Height()) ++end;
    std::stable_sort(stops.begin() + static_cast<long>(first), stops.begin() + static_cast<long>(end),
                     [](TControl* a, TControl* b) { return Middle(*a).X < Middle(*b).X; });
    first = end;
  }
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
