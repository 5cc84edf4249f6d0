/*
 * Translates GDK's modifier mask and button numbers into the toolkit's shift state and mouse
 * buttons, keeping no state between calls.
 */
#include "kit/gtk_input.h"

namespace tsq {

// Bits add up: GDK_SHIFT_MASK with GDK_BUTTON1_MASK gives ssShift and ssLeft. Bits not tested
// here, such as Caps Lock, are dropped.
TShiftState ShiftStateFromGdk(guint state) {
  TShiftState shift;
  if (state & GDK_SHIFT_MASK) shift.Include(TShiftStateEnum::ssShift);
  if (state & GDK_CONTROL_MASK) shift.Include(TShiftStateEnum::ssCtrl);
  if (state & GDK_MOD1_MASK) shift.Include(TShiftStateEnum::ssAlt);
  if (state & GDK_BUTTON1_MASK) shift.Include(TShiftStateEnum::ssLeft);
  if (state & GDK_BUTTON2_MASK) shift.Include(TShiftStateEnum::ssMiddle);
  if (state & GDK_BUTTON3_MASK) shift.Include(TShiftStateEnum::ssRight);
  return shift;
}

// On false, button keeps its old value, so test the result before using it.
bool MouseButtonFromGdk(guint gdkButton, TMouseButton& button) {
  switch (gdkButton) {
    case 1: button = TMouseButton::mbLeft; return true;
    case 2: button = TMouseButton::mbMiddle; return true;
    case 3: button = TMouseButton::mbRight; return true;
    default: return false;
  }
}

TShiftStateEnum ShiftFlagOf(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return TShiftStateEnum::ssLeft;
    case TMouseButton::mbRight: return TShiftStateEnum::ssRight;
    case TMouseButton::mbMiddle: break;
  }
  return TShiftStateEnum::ssMiddle;
}

}  // namespace tsq
