// The controls that edit a value tell the program about the user's changes only: a form that
// loads an item's values into its controls must never run their change handlers.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/float_spin_edit.h"
#include "kit/form.h"
#include "kit/track_bar.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// One row of the table that the test runs for every control. The value set from code and the
// user's change differ, so the expected text shows that the user's change took effect on top of
// the first.
struct ChangeCase {
  const char* kind;
  // Makes the control on the form, with its change handler counting into changes.
  std::function<TControl*(TForm& form, int& changes)> make;
  std::function<void(TControl&)> setFromCode;
  std::function<void(TControl&)> changeAsUser;
  // The value after both changes, as text.
  std::function<std::string(TControl&)> value;
  const char* expected;
};

template <typename T>
T& As(TControl& control) {
  // Casting to a reference throws std::bad_cast when a row is paired with the wrong control, where
  // a pointer cast would yield null.
  return dynamic_cast<T&>(control);
}

std::vector<ChangeCase> Cases() {
  return {
      {"check box",
       [](TForm& form, int& changes) {
         // Code ticks the box and the user's click toggles it back, so the expected end state is
         // "unticked".
         auto* box = new TCheckBox(&form);
         box->SetCaption("Tick");
         box->SetOnChange([&changes](TComponent*) { ++changes; });
         return box;
       },
       [](TControl& c) { As<TCheckBox>(c).SetChecked(true); },
       [](TControl& c) { TInputDriver::Click(c); },
       [](TControl& c) { return std::string(As<TCheckBox>(c).Checked() ? "ticked" : "unticked"); }, "unticked"},
      {"edit",
       [](TForm& form, int& changes) {
         auto* edit = new TEdit(&form);
         edit->SetOnChange([&changes](TComponent*) { ++changes; });
         return edit;
       },
       [](TControl& c) { As<TEdit>(c).SetText("0.500"); },
       [](TControl& c) {
         TInputDriver::Focus(c);
         // The caret is moved to the end first, so that Backspace removes the last character:
         // "0.500" becomes "0.50" by one edit.
         TInputDriver::PressKey(c, GDK_End);
         TInputDriver::PressKey(c, GDK_BackSpace);
       },
       [](TControl& c) { return As<TEdit>(c).Text(); }, "0.50"},
      {"float spin edit",
       [](TForm& form, int& changes) {
         auto* edit = new TFloatSpinEdit(&form);
         // Range and step come before any value. One press of Up then moves 0.25 by 0.01 to the
         // expected 0.26.
         edit->SetMinValue(0);
         edit->SetMaxValue(1);
         edit->SetIncrement(0.01);
         edit->SetOnChange([&changes](TComponent*) { ++changes; });
         return edit;
       },
       [](TControl& c) { As<TFloatSpinEdit>(c).SetValue(0.25); },
       [](TControl& c) {
         TInputDriver::Focus(c);
         TInputDriver::PressKey(c, GDK_Up);
       },
       [](TControl& c) { return As<TFloatSpinEdit>(c).Text(); }, "0.26"},
      {"combo box",
       [](TForm& form, int& changes) {
         auto* box = new TComboBox(&form);
         // Code selects index 1, "mfLinear", and the user then picks the third line, so the choice
         // is a real change of selection.
         for (const char* line : {"mfNearest", "mfLinear", "mfNearestMipmapNearest"}) box->Items().Add(line);
         box->SetOnChange([&changes](TComponent*) { ++changes; });
         return box;
       },
       [](TControl& c) { As<TComboBox>(c).SetItemIndex(1); },
       [](TControl& c) { TInputDriver::ChooseLine(As<TComboBox>(c), "mfNearestMipmapNearest"); },
       [](TControl& c) { return As<TComboBox>(c).Text(); }, "mfNearestMipmapNearest"},
      {"track bar",
       [](TForm& form, int& changes) {
         auto* bar = new TTrackBar(&form);
         // Both positions, 100 from code and 250 from the user, lie inside this range, so neither
         // is limited by it.
         bar->SetRange(0, 1000);
         bar->SetOnChange([&changes](TComponent*) { ++changes; });
         return bar;
       },
       [](TControl& c) { As<TTrackBar>(c).SetPosition(100); },
       [](TControl& c) { TInputDriver::MoveTrackBar(As<TTrackBar>(c), 250); },
       [](TControl& c) { return std::to_string(As<TTrackBar>(c).Position()); }, "250"},
  };
}

class ChangeEventsTest : public KitTest {};

TEST_F(ChangeEventsTest, AValueSetFromCodeFiresNoChangeAndAUsersChangeFiresExactlyOne) {
  for (const ChangeCase& c : Cases()) {
    // Adds the control's kind to each failure message, since all the cases share the same
    // assertions.
    SCOPED_TRACE(c.kind);
    TForm form;
    form.SetBounds(100, 100, 300, 100);
    int changes = 0;
    TControl* control = c.make(form, changes);
    control->SetName("Control");
    control->SetBounds(10, 10, 200, 30);
    control->SetParent(&form);
    // With no widget yet, the value has to be kept and carried over when the form is shown.
    // Creating the widget with that value must not count as a change either.
    c.setFromCode(*control);  // before the widget exists
    form.Show();
    // Input can reach the control only once its window is on screen.
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(control->Handle()); }));
    c.setFromCode(*control);  // and while it is shown
    // Lets queued events run before the count is read, so a change reported late is caught here
    // and not mistaken for the user's.
    TInputDriver::ProcessEvents();
    EXPECT_EQ(changes, 0) << "a value set from code ran the change handler";
    c.changeAsUser(*control);
    // The counter is not reset, so 1 covers the whole case: nothing from creation, showing or the
    // two settings from code, and a single call for the user's action.
    EXPECT_EQ(changes, 1) << "the user's change must run the change handler once";
    EXPECT_EQ(c.value(*control), c.expected);
  }
}

}  // namespace
}  // namespace tsq::test
