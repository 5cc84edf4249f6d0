#include "tests/support/kit/input_driver.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <thread>

#include "kit/application.h"
#include "kit/class_name.h"
#include "kit/combo_box.h"
#include "kit/drag_manager.h"
#include "kit/form.h"
#include "kit/radio_group.h"
#include "kit/track_bar.h"
#include "kit/window_at_point.h"
#include "tests/support/kit/synthetic_events.h"

namespace tsq {
namespace {

// The pointer as the driver moves it: where it is, the window it is in, and the window that got
// the press of a held button (which gets every pointer event until the release, like X's
// implicit grab).
struct TPointerState {
  TPoint position;
  GdkWindow* inside = nullptr;
  GdkWindow* grab = nullptr;
  guint buttons = 0;  // GDK_BUTTON1_MASK ...
  guint32 time = 1;
};

TPointerState& Pointer() {
  static TPointerState state;
  return state;
}

guint32 NextTime() { return Pointer().time += 10; }

guint ModifierMask(TShiftState shift) {
  guint mask = 0;
  if (shift.Contains(TShiftStateEnum::ssShift)) mask |= GDK_SHIFT_MASK;
  if (shift.Contains(TShiftStateEnum::ssCtrl)) mask |= GDK_CONTROL_MASK;
  if (shift.Contains(TShiftStateEnum::ssAlt)) mask |= GDK_MOD1_MASK;
  return mask;
}

guint GdkButtonOf(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return 1;
    case TMouseButton::mbMiddle: return 2;
    case TMouseButton::mbRight: return 3;
  }
  return 1;
}

TPoint WindowOrigin(GdkWindow* window) {
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(window, &x, &y);
  return TPoint{x, y};
}

GtkWidget* ShownHandle(TControl& control) {
  GtkWidget* widget = control.Handle();
  if (!gtk_widget_get_mapped(widget))
    throw EInputDriver("\"" + control.Name() + "\" is not shown on the screen");
  return widget;
}

GdkWindow* ToplevelWindowOf(TControl& control) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(ShownHandle(control));
  return gtk_widget_get_window(toplevel);
}

// The window under a point of the control's client area: the control's own, or a child's that
// lies on top of it there.
GdkWindow* WindowAt(TControl& control, TPoint screen) {
  GdkWindow* window = FindWindowAtScreenPoint(ToplevelWindowOf(control), screen);
  if (window == nullptr) throw EInputDriver("the point lies outside the window of \"" + control.Name() + "\"");
  return window;
}

void Put(GdkEvent* event) {
  gdk_event_put(event);
  gdk_event_free(event);
}

// A made-up pointer at a screen point, in window's coordinates, one step later than the last.
TSyntheticPointer PointerAt(GdkWindow* window, TPoint screen, guint state) {
  const TPoint origin = WindowOrigin(window);
  return TSyntheticPointer{static_cast<double>(screen.X - origin.X), static_cast<double>(screen.Y - origin.Y),
                           static_cast<double>(screen.X), static_cast<double>(screen.Y), NextTime(), state};
}

void PutCrossing(GdkWindow* window, GdkEventType type, TPoint screen, guint state) {
  PutCrossingEvent(window, type, PointerAt(window, screen, state));
}

// Moves the pointer's notion of "inside" to the window under the point, with the leave and
// enter events that X sends for such a move. Pressing, the window hears that the pointer is in
// it even when the driver had it there already: a leave that GDK made meanwhile (for a window
// hidden and shown again) would otherwise keep a button from taking the click.
void Enter(GdkWindow* window, TPoint screen, guint state, bool pressing = false) {
  TPointerState& pointer = Pointer();
  pointer.position = screen;
  if (window == pointer.inside) {
    if (pressing) PutCrossing(window, GDK_ENTER_NOTIFY, screen, state);
    return;
  }
  if (pointer.inside != nullptr) {
    PutCrossing(pointer.inside, GDK_LEAVE_NOTIFY, screen, state);
    g_object_unref(pointer.inside);
  }
  pointer.inside = GDK_WINDOW(g_object_ref(window));
  PutCrossing(window, GDK_ENTER_NOTIFY, screen, state);
}

void PutButton(GdkWindow* window, GdkEventType type, TPoint screen, guint button, guint state) {
  PutButtonEvent(window, type, PointerAt(window, screen, state), button);
}

void PutMotion(GdkWindow* window, TPoint screen, guint state) {
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  TPoint origin = WindowOrigin(window);
  event->motion.window = GDK_WINDOW(g_object_ref(window));
  event->motion.send_event = TRUE;
  event->motion.time = NextTime();
  event->motion.x = screen.X - origin.X;
  event->motion.y = screen.Y - origin.Y;
  event->motion.x_root = screen.X;
  event->motion.y_root = screen.Y;
  event->motion.state = state;
  event->motion.device = gdk_device_get_core_pointer();
  Put(event);
}

void PutKey(GdkWindow* window, GdkEventType type, unsigned keyval, guint state) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = NextTime();
  event->key.state = state;
  event->key.keyval = keyval;
  gunichar character = gdk_keyval_to_unicode(keyval);
  gchar text[8] = {};
  if (character != 0 && !(state & GDK_CONTROL_MASK)) g_unichar_to_utf8(character, text);
  event->key.string = g_strdup(text);
  event->key.length = static_cast<gint>(strlen(text));
  event->key.hardware_keycode =
      static_cast<guint16>(XKeysymToKeycode(GDK_WINDOW_XDISPLAY(window), static_cast<KeySym>(keyval)));
  event->key.group = 0;
  Put(event);
}

TForm* ShownFormOf(TControl& control) {
  TControl* top = &control;
  while (top->Parent() != nullptr) top = top->Parent();
  auto* form = dynamic_cast<TForm*>(top);
  if (form == nullptr || !form->HandleAllocated() || !gtk_widget_get_mapped(form->Handle())) return nullptr;
  return form;
}

// Runs the main loop until done holds or the time is up.
void AwaitWithin(std::chrono::milliseconds bound, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done() && std::chrono::steady_clock::now() <= deadline) {
    gdk_display_sync(gdk_display_get_default());
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A user acts on what the screen shows. A window that GTK has just shown is on the screen only
// once the X server maps it, under a window manager after the manager has framed and placed it,
// so the driver waits for that (moments; the bound is against hanging). A window that the
// program has just resized takes its new size, and its controls their new places, only when the
// X server (or the window manager) has answered every size it asked for; the driver waits for
// the last answer, whatever size it gives, as a user waits for the window to settle.
void AwaitWindowOnScreen(TControl& control) {
  TForm* form = ShownFormOf(control);
  if (form == nullptr) return;
  GdkWindow* window = gtk_widget_get_window(form->Handle());
  if (window == nullptr) return;
  AwaitWithin(std::chrono::seconds(20), [&] { return ShownOnScreen(window); });
  AwaitWithin(std::chrono::seconds(20), [&] { return !form->SizeRequestPending(); });
}

// The X server's own pointer never moves for the driver, but wherever it stands GDK tracks it:
// a window that is shown, moved or laid out under it gets enter and leave events of its own,
// which reach the same widgets as the driver's made-up ones. A button whose window GDK sees the
// real pointer leave between the driver's press and release takes the release for one outside
// it and is not clicked (a radio line of a dialog shown in the middle of the screen, where the
// real pointer starts, loses its choice so). So the real pointer is kept where none of the
// program's windows lies, and the crossing events of moving it there are handled before the
// driver's own.
void ParkRealPointer() {
  GdkDisplay* display = gdk_display_get_default();
  GdkScreen* screen = nullptr;
  gint x = 0, y = 0;
  gdk_display_get_pointer(display, &screen, &x, &y, nullptr);
  if (FindWindowAtScreenPoint(TPoint{x, y}) == nullptr) return;
  const gint right = gdk_screen_get_width(screen) - 1, bottom = gdk_screen_get_height(screen) - 1;
  for (const TPoint corner : {TPoint{right, bottom}, TPoint{0, bottom}, TPoint{right, 0}, TPoint{0, 0}}) {
    if (FindWindowAtScreenPoint(corner) != nullptr) continue;
    gdk_display_warp_pointer(display, screen, corner.X, corner.Y);
    gdk_display_sync(display);
    Application().ProcessMessages();
    return;
  }
}

TPoint ScreenPointOf(TControl& control, int x, int y) {
  AwaitWindowOnScreen(control);
  ShownHandle(control);
  ParkRealPointer();
  return control.ClientToScreen(TPoint{x, y});
}

}  // namespace

std::string TInputDriver::TypeName(const std::type_info& type) { return ClassNameOf(type); }

TComponent& TInputDriver::FindComponent(TComponent& root, const std::string& name) {
  if (TComponent* direct = root.FindComponent(name)) return *direct;
  for (int i = 0; i < root.ComponentCount(); ++i) {
    TComponent* child = root.Components(i);
    if (child->ComponentCount() == 0) continue;
    try {
      return FindComponent(*child, name);
    } catch (const EInputDriver&) {
    }
  }
  throw EInputDriver("no component named \"" + name + "\" in \"" + root.Name() + "\"");
}

void TInputDriver::ProcessEvents() { Application().ProcessMessages(); }

void TInputDriver::MouseDown(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
  TPoint screen = ScreenPointOf(control, x, y);
  TPointerState& pointer = Pointer();
  GdkWindow* window = pointer.grab != nullptr ? pointer.grab : WindowAt(control, screen);
  guint state = ModifierMask(shift) | pointer.buttons;
  if (pointer.grab == nullptr) Enter(window, screen, state, true);
  guint gdkButton = GdkButtonOf(button);
  PutButton(window, GDK_BUTTON_PRESS, screen, gdkButton, state);
  if (pointer.grab == nullptr) pointer.grab = GDK_WINDOW(g_object_ref(window));
  pointer.buttons |= GDK_BUTTON1_MASK << (gdkButton - 1);
  ProcessEvents();
}

void TInputDriver::MouseMove(TControl& control, int x, int y, TShiftState shift) {
  TPoint screen = ScreenPointOf(control, x, y);
  TPointerState& pointer = Pointer();
  guint state = ModifierMask(shift) | pointer.buttons;
  GdkWindow* under = FindWindowAtScreenPoint(ToplevelWindowOf(control), screen);
  if (pointer.grab != nullptr) {
    pointer.position = screen;
    PutMotion(pointer.grab, screen, state);
  } else if (under != nullptr) {
    Enter(under, screen, state);
    PutMotion(under, screen, state);
  }
  ProcessEvents();
}

void TInputDriver::MouseUp(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
  TPoint screen = ScreenPointOf(control, x, y);
  TPointerState& pointer = Pointer();
  guint gdkButton = GdkButtonOf(button);
  GdkWindow* window = pointer.grab != nullptr ? GDK_WINDOW(g_object_ref(pointer.grab))
                                              : GDK_WINDOW(g_object_ref(WindowAt(control, screen)));
  PutButton(window, GDK_BUTTON_RELEASE, screen, gdkButton, ModifierMask(shift) | pointer.buttons);
  pointer.buttons &= ~(GDK_BUTTON1_MASK << (gdkButton - 1));
  if (pointer.buttons == 0 && pointer.grab != nullptr) {
    g_object_unref(pointer.grab);
    pointer.grab = nullptr;
    // After the release the pointer is in whatever window lies under it.
    if (GdkWindow* under = FindWindowAtScreenPoint(screen)) Enter(under, screen, ModifierMask(shift));
  }
  g_object_unref(window);
  ProcessEvents();
}

void TInputDriver::ClickAt(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
  MouseDown(control, x, y, button, shift);
  MouseUp(control, x, y, button, shift);
}

void TInputDriver::Click(TControl& control, TMouseButton button, TShiftState shift) {
  ClickAt(control, control.ClientWidth() / 2, control.ClientHeight() / 2, button, shift);
}

void TInputDriver::DoubleClickAt(TControl& control, int x, int y) {
  // As GDK reports a double click: press, release, press, double press, release.
  TPoint screen = ScreenPointOf(control, x, y);
  GdkWindow* window = WindowAt(control, screen);
  Enter(window, screen, 0, true);
  PutButton(window, GDK_BUTTON_PRESS, screen, 1, 0);
  PutButton(window, GDK_BUTTON_RELEASE, screen, 1, GDK_BUTTON1_MASK);
  PutButton(window, GDK_BUTTON_PRESS, screen, 1, 0);
  PutButton(window, GDK_2BUTTON_PRESS, screen, 1, 0);
  PutButton(window, GDK_BUTTON_RELEASE, screen, 1, GDK_BUTTON1_MASK);
  ProcessEvents();
}

void TInputDriver::ClickLine(TListBox& box, int index) {
  GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(box.Handle()));
  const TRect rect = box.ItemRect(index);
  for (int roll = 0; roll < box.Items().Count(); ++roll) {
    const double top = gtk_adjustment_get_value(scroll);
    if (rect.Top >= top && rect.Bottom <= top + gtk_adjustment_get_page_size(scroll)) break;
    Wheel(box, rect.Left + 10, int(top) + 2, rect.Top < top);
  }
  ClickAt(box, rect.Left + 10, (rect.Top + rect.Bottom) / 2);
}

void TInputDriver::Wheel(TControl& control, int x, int y, bool up, TShiftState shift) {
  TPoint screen = ScreenPointOf(control, x, y);
  GdkWindow* window = WindowAt(control, screen);
  Enter(window, screen, ModifierMask(shift));
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  TPoint origin = WindowOrigin(window);
  event->scroll.window = GDK_WINDOW(g_object_ref(window));
  event->scroll.send_event = TRUE;
  event->scroll.time = NextTime();
  event->scroll.x = screen.X - origin.X;
  event->scroll.y = screen.Y - origin.Y;
  event->scroll.x_root = screen.X;
  event->scroll.y_root = screen.Y;
  event->scroll.state = ModifierMask(shift);
  event->scroll.direction = up ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
  event->scroll.device = gdk_device_get_core_pointer();
  Put(event);
  ProcessEvents();
}

namespace {

void PutFocusChange(GdkWindow* window, bool in) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(window));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = in ? TRUE : FALSE;
  Put(event);
}

// The desktop's keyboard focus moves to the window, as a click into it does: GTK tells focused
// widgets that they got the focus only in the active window.
void Activate(GtkWidget* toplevel) {
  static GdkWindow* active = nullptr;
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (!GTK_IS_WINDOW(toplevel) || gtk_window_is_active(GTK_WINDOW(toplevel))) return;
  if (active != nullptr) {
    if (active != window && !gdk_window_is_destroyed(active)) PutFocusChange(active, false);
    g_object_unref(active);
  }
  active = GDK_WINDOW(g_object_ref(window));
  PutFocusChange(window, true);
}

}  // namespace

void TInputDriver::Focus(TControl& control) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(ShownHandle(control));
  Activate(toplevel);
  // Focusing again would select an entry's whole text.
  if (!GTK_IS_WINDOW(toplevel) || TControl::ControlOfWidget(gtk_window_get_focus(GTK_WINDOW(toplevel))) != &control) {
    control.SetFocus();
    ProcessEvents();
  }
  // As a click at the end of the text does: the cursor there and nothing selected, so that typing
  // adds to the text.
  GtkWidget* focus = GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
  if (focus != nullptr && GTK_IS_EDITABLE(focus)) gtk_editable_set_position(GTK_EDITABLE(focus), -1);
}

void TInputDriver::PressKey(TControl& control, unsigned keyval, TShiftState shift) {
  QueueKey(control, keyval, shift);
  ProcessEvents();
}

void TInputDriver::QueueKey(TControl& control, unsigned keyval, TShiftState shift) {
  GdkWindow* window = ToplevelWindowOf(control);
  guint state = ModifierMask(shift);
  PutKey(window, GDK_KEY_PRESS, keyval, state);
  PutKey(window, GDK_KEY_RELEASE, keyval, state);
}

void TInputDriver::Type(TControl& control, const std::string& text) {
  Focus(control);
  for (char c : text) {
    unsigned keyval = gdk_unicode_to_keyval(static_cast<unsigned char>(c));
    bool upper = c >= 'A' && c <= 'Z';
    PressKey(control, keyval, upper ? TShiftState{TShiftStateEnum::ssShift} : TShiftState{});
  }
}

void TInputDriver::ChooseLine(TComboBox& box, int index) {
  if (index < 0 || index >= box.Items().Count())
    throw EInputDriver("\"" + box.Name() + "\" has no line " + std::to_string(index));
  GtkWidget* widget = ShownHandle(box);
  if (!gtk_widget_is_sensitive(widget)) throw EInputDriver("\"" + box.Name() + "\" is disabled");
  // The drop-down list is a menu attached to the box, one entry per line in order.
  GList* menus = gtk_menu_get_for_attach_widget(widget);
  if (menus == nullptr) throw EInputDriver("\"" + box.Name() + "\" has no drop-down list");
  GList* entries = gtk_container_get_children(GTK_CONTAINER(menus->data));
  GtkWidget* entry = static_cast<GtkWidget*>(g_list_nth_data(entries, static_cast<guint>(index)));
  g_list_free(entries);
  if (entry == nullptr) throw EInputDriver("the drop-down list of \"" + box.Name() + "\" lacks a line");
  gtk_menu_item_activate(GTK_MENU_ITEM(entry));
  ProcessEvents();
}

void TInputDriver::ChooseLine(TComboBox& box, const std::string& text) {
  int index = box.Items().IndexOf(text);
  if (index < 0) throw EInputDriver("\"" + box.Name() + "\" has no line \"" + text + "\"");
  ChooseLine(box, index);
}

namespace {

// A point on the radio button of a line, in the group's client coordinates.
TPoint RadioLinePoint(TRadioGroup& group, int index) {
  GtkWidget* line = group.LineWidget(index);
  ShownHandle(group);
  AwaitWindowOnScreen(group);
  GtkAllocation allocation;
  gtk_widget_get_allocation(line, &allocation);
  // A radio button has no window of its own: its allocation lies in the group's.
  TPoint origin = WindowOrigin(gtk_widget_get_window(line));
  TPoint screen{origin.X + allocation.x + 8, origin.Y + allocation.y + allocation.height / 2};
  return group.ScreenToClient(screen);
}

}  // namespace

void TInputDriver::DoubleClickRadio(TRadioGroup& group, int index) {
  const TPoint local = RadioLinePoint(group, index);
  DoubleClickAt(group, local.X, local.Y);
}

void TInputDriver::ChooseRadio(TRadioGroup& group, int index) {
  const TPoint local = RadioLinePoint(group, index);
  ClickAt(group, local.X, local.Y);
  // A click that chose nothing would leave the former line chosen without a trace.
  if (group.ItemIndex() != index)
    throw EInputDriver("the click did not choose line " + std::to_string(index) + " of \"" + group.Name() + "\"");
}

void TInputDriver::MoveTrackBar(TTrackBar& bar, int position) {
  GtkWidget* widget = ShownHandle(bar);
  if (!gtk_widget_is_sensitive(widget)) throw EInputDriver("\"" + bar.Name() + "\" is disabled");
  gboolean handled = FALSE;
  g_signal_emit_by_name(widget, "change-value", GTK_SCROLL_JUMP, static_cast<gdouble>(position), &handled);
  ProcessEvents();
}

void TInputDriver::DragAndDrop(TControl& from, TControl& to) {
  DragAndDrop(from, TPoint{from.ClientWidth() / 2, from.ClientHeight() / 2}, to,
              TPoint{to.ClientWidth() / 2, to.ClientHeight() / 2});
}

void TInputDriver::DragAndDrop(TControl& from, TPoint fromPoint, TControl& to, TPoint toPoint) {
  MouseDown(from, fromPoint.X, fromPoint.Y);
  MouseMove(from, fromPoint.X + kDragThreshold + 1, fromPoint.Y);
  MouseMove(to, toPoint.X, toPoint.Y);
  MouseUp(to, toPoint.X, toPoint.Y);
}

}  // namespace tsq
