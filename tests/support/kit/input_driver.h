#pragma once
// Drives forms the way a user does, for tests: controls are found by their stored names, and
// clicks, keys and drags arrive as real GDK events on the controls' windows, so that GTK and the
// kit handle them exactly as they handle the user's (native widgets react, handlers run, change
// events fire). Where GTK itself turns a user's action into a signal (choosing a combo box line,
// moving a slider), the driver emits that signal. Every call handles the events it caused before
// it returns.
//
// Events are put into GDK's queue instead of moving the real pointer, so that tests sharing one
// X display cannot click into each other's windows; the real pointer is only kept off the
// program's windows, where its own crossing events cannot undo the driver's.
#include <string>
#include <typeinfo>

#include "foundation/exception.h"
#include "kit/control.h"
#include "kit/list_box.h"

namespace tsq {

class TComboBox;
class TRadioGroup;
class TTrackBar;
class TFloatSpinEdit;

TSQ_DECLARE_EXCEPTION(EInputDriver, Exception);

class TInputDriver {
public:
  // The component with the stored name among everything that root owns, at any depth (a form's
  // controls, the forms of the application); EInputDriver when there is none.
  static TComponent& FindComponent(TComponent& root, const std::string& name);
  // The same, as a T; EInputDriver when the component is of another class.
  template <typename T>
  static T& Find(TComponent& root, const std::string& name) {
    TComponent& component = FindComponent(root, name);
    if (auto* result = dynamic_cast<T*>(&component)) return *result;
    throw EInputDriver("\"" + name + "\" is no " + TypeName(typeid(T)));
  }

  // A press and release of a mouse button at a point of the control's client area (its centre
  // when no point is given). The control must be shown and enabled, as for a user.
  static void Click(TControl& control, TMouseButton button = TMouseButton::mbLeft, TShiftState shift = {});
  static void ClickAt(TControl& control, int x, int y, TMouseButton button = TMouseButton::mbLeft,
                      TShiftState shift = {});
  static void DoubleClickAt(TControl& control, int x, int y);
  // The single steps of a click, for presses and drags of one's own.
  static void MouseDown(TControl& control, int x, int y, TMouseButton button = TMouseButton::mbLeft,
                        TShiftState shift = {});
  // Moves the pointer to a point of the control's client area; the events go to the window that
  // holds the pointer's button, like a pointer grab, or to the one under the point.
  static void MouseMove(TControl& control, int x, int y, TShiftState shift = {});
  static void MouseUp(TControl& control, int x, int y, TMouseButton button = TMouseButton::mbLeft,
                      TShiftState shift = {});
  static void Wheel(TControl& control, int x, int y, bool up, TShiftState shift = {});
  // Clicks a line of a list box; a line out of view is first rolled into it with the wheel.
  static void ClickLine(TListBox& box, int index);

  // Gives the control the keyboard focus, as a click or Tab would.
  static void Focus(TControl& control);
  // A press and release of a GDK key value (GDK_Return, GDK_a, ...) with modifiers, sent to the
  // window of the control's form; the focused control gets it first.
  static void PressKey(TControl& control, unsigned keyval, TShiftState shift = {});
  // The same press and release, queued without handling them: a key the user presses while the
  // program is busy, which reaches it whenever it next handles events.
  static void QueueKey(TControl& control, unsigned keyval, TShiftState shift = {});
  // Focuses the control and types the text (ASCII), one key per character.
  static void Type(TControl& control, const std::string& text);

  // Chooses a line of a combo box as the user does from its drop-down list: GTK's own menu
  // entry for the line is activated. By index or by the line's text.
  static void ChooseLine(TComboBox& box, int index);
  static void ChooseLine(TComboBox& box, const std::string& text);
  // Clicks the radio button of a line of a radio group; EInputDriver when the line is not chosen
  // then.
  static void ChooseRadio(TRadioGroup& group, int index);
  // Double-clicks the radio button of a line.
  static void DoubleClickRadio(TRadioGroup& group, int index);
  // Moves a track bar's slider to a position, as a drag of the slider does (GTK's change of the
  // range's value by the user).
  static void MoveTrackBar(TTrackBar& bar, int position);
  // Drags from a point of one control (its centre by default) onto a point of another: press,
  // moves past the drag threshold and onto the target, release there.
  static void DragAndDrop(TControl& from, TControl& to);
  static void DragAndDrop(TControl& from, TPoint fromPoint, TControl& to, TPoint toPoint);

  // Handles every pending event.
  static void ProcessEvents();

private:
  static std::string TypeName(const std::type_info& type);
};

}  // namespace tsq
