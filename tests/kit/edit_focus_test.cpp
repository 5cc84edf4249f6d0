// An edit freed while it has the keyboard focus.
#include <gtk/gtk.h>

#include <memory>

#include "kit/edit.h"
#include "kit/form.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

using EditFocusTest = KitTest;

// Destroying a focused widget makes GTK take the focus away from it. The exit handler must not run
// for that, since its edit is already being destroyed.
TEST_F(EditFocusTest, AnEditFreedWithTheFocusHearsNothingOfLosingIt) {
  TForm form;
  form.SetBounds(60, 60, 200, 80);
  auto* other = new TEdit(&form);
  other->SetBounds(0, 40, 100, 24);
  other->SetParent(&form);
  auto* edit = new TEdit(&form);
  edit->SetBounds(0, 0, 100, 24);
  edit->SetParent(&form);
  int exits = 0;
  edit->SetOnExit([&](TComponent*) { ++exits; });
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(edit->Handle()) != 0; }));
  TInputDriver::Focus(*edit);
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_has_focus(edit->Handle()) != 0; }));
  form.FreeComponent(edit);
  // Focus events still in the queue are handled here, so that a late exit call would be counted
  // before the check.
  TInputDriver::ProcessEvents();
  EXPECT_EQ(exits, 0);
  // Typing into the second edit shows that the form can still pass the keyboard focus on.
  TInputDriver::Type(*other, "1");
  EXPECT_EQ(other->Text(), "1");
}

}  // namespace
}  // namespace tsq::test
