// Tab and Shift+Tab through a form of the kit's controls: every control once, in layout order,
// and on, whether the form is a window of its own or docked into another.
#include <gtk/gtk.h>

#include <vector>

#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form.h"
#include "kit/panel.h"
#include "kit_test_support.h"
#include "tests/support/kit/focus_walk.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

using TabOrderTest = KitTest;

// The parent goes to the constructor as well as to SetParent, and no caller deletes the result.
template <class T>
T* Put(TControl& parent, const char* name, int x, int y, int width, int height) {
  auto* control = new T(&parent);
  control->SetName(name);
  control->SetBounds(x, y, width, height);
  control->SetParent(&parent);
  return control;
}

TComboBox* PutList(TControl& parent, const char* name, int y) {
  auto* box = Put<TComboBox>(parent, name, 8, y, 120, 25);
  box->Items().Add("one");
  box->Items().Add("two");
  box->SetItemIndex(0);
  return box;
}

// A settings form's pattern: drop-down lists, a read-only edit with its "..." button, a box to
// type into.
void FillForm(TForm& form) {
  // The edit and its button share a row, but the button's top is at 71 and the edit's at 72: an
  // order by top edge alone would visit SourceBt before SourceEd, which the tests do not accept.
  PutList(form, "FirstCB", 8);
  PutList(form, "SecondCB", 40);
  auto* edit = Put<TEdit>(form, "SourceEd", 8, 72, 90, 23);
  // Read-only must not cost the edit its tab stop: SourceEd is in the expected orders.
  edit->SetReadOnly(true);
  Put<TButton>(form, "SourceBt", 100, 71, 28, 25)->SetCaption("...");
  auto* typed = PutList(form, "ThirdCB", 104);
  typed->SetStyle(TComboBoxStyle::csDropDown);
  Put<TCheckBox>(form, "LastCB", 8, 136, 120, 20)->SetCaption("last");
}

std::vector<TControl*> Repeated(const std::vector<TControl*>& cycle, int times) {
  std::vector<TControl*> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), cycle.begin(), cycle.end());
  return all;
}

TEST_F(TabOrderTest, TabAndShiftTabVisitEveryControlOfAWindowOnceInLayoutOrder) {
  TForm form;
  form.SetBounds(40, 40, 160, 180);
  FillForm(form);
  form.Show();
  auto& first = TInputDriver::Find<TComboBox>(form, "FirstCB");
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(first.Handle()) != 0; }));
  const std::vector<TControl*> stops = TabStops(form);
  ASSERT_EQ(Names(stops), "FirstCB, SecondCB, SourceEd, SourceBt, ThirdCB, LastCB");
  TInputDriver::Focus(first);
  ASSERT_EQ(FocusedControl(form), &first);

  // The focus is on the first stop, so the first step lands on the second and a lap closes on the
  // first: six stops, twelve steps, two laps.
  std::vector<TControl*> forward(stops.begin() + 1, stops.end());
  forward.push_back(stops.front());
  EXPECT_EQ(Names(WalkFocus(form, 2 * static_cast<int>(stops.size()), false)), Names(Repeated(forward, 2)));

  // The forward walk ended on FirstCB, so no new focus is set: the first step back wraps to
  // LastCB.
  std::vector<TControl*> backward(stops.rbegin(), stops.rend());
  EXPECT_EQ(Names(WalkFocus(form, 2 * static_cast<int>(stops.size()), true)), Names(Repeated(backward, 2)));
}

TEST_F(TabOrderTest, TabLeavesADockedFormAfterItsLastControlAndShiftTabBeforeItsFirst) {
  TForm host;
  host.SetBounds(40, 40, 200, 280);
  Put<TButton>(host, "AboveBt", 8, 8, 80, 25)->SetCaption("above");
  auto* panel = Put<TPanel>(host, "SettingsPanel", 0, 40, 200, 190);
  Put<TButton>(host, "BelowBt", 8, 240, 80, 25)->SetCaption("below");
  // The docked form is made after BelowBt, yet its controls must come before it: the expected
  // order follows the panel's place, not the order of creation.
  auto* docked = new TForm(&host);
  docked->SetName("DockedForm");
  FillForm(*docked);
  docked->SetParent(panel);
  docked->SetBounds(0, 0, 160, 180);
  host.Show();
  docked->Show();
  auto& above = TInputDriver::Find<TButton>(host, "AboveBt");
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(TInputDriver::Find<TCheckBox>(host, "LastCB").Handle()) != 0; }));
  TInputDriver::Focus(above);
  // Eight steps make one lap, six docked controls and the host's two buttons, and end on AboveBt
  // where they began, so the backward walk can start from there. Neither the panel nor the docked
  // form is a stop itself.
  EXPECT_EQ(Names(WalkFocus(host, 8, false)),
            "FirstCB, SecondCB, SourceEd, SourceBt, ThirdCB, LastCB, BelowBt, AboveBt");
  EXPECT_EQ(Names(WalkFocus(host, 8, true)),
            "BelowBt, LastCB, ThirdCB, SourceBt, SourceEd, SecondCB, FirstCB, AboveBt");
}

}  // namespace
}  // namespace tsq::test
