// The room the main window gives the docked settings form: a form taller than the room below
// the canvas makes the window grow so that the form shows whole with the node windows above it,
// and the window takes its height back when the form goes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "kit/screen.h"
#include "program_forms_fixture.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using MainWindowSettingsRoomTest = ProgramFormsTest;

// The control's rectangle on the screen, once its window has its size.
TRect OnScreen(TControl& control) {
  const TPoint origin = control.ClientToScreen(TPoint{0, 0});
  return TRect{origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()};
}

TEST_F(MainWindowSettingsRoomTest, ATallFormGrowsTheWindowUntilItGoes) {
  const int height = MainForm->Height();
  for (const char* entry : {"&Items/&Add Item/&Filter/&Levels", "&Items/&Add Item/Custom"}) {
    SCOPED_TRACE(entry);
    TMenuDriver::Choose(*MainForm, std::string(entry));
    TSettingsForm* form = MainForm->ActiveSettingsForm();
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->Height(), height / 2);
    EXPECT_GT(MainForm->Height(), height);
    EXPECT_LE(MainForm->Height(), PrimaryMonitor().Height);
    // Clicking the form waits for the window's new size, as a user would; then the form and the
    // node window above it lie inside the window, one above the other.
    TInputDriver::Click(*form);
    const TRect window = OnScreen(*MainForm);
    const TRect shown = OnScreen(*form);
    const TRect node = OnScreen(*MainForm->ActiveItemControl());
    EXPECT_GE(node.Top, window.Top);
    EXPECT_LE(node.Bottom, shown.Top);
    EXPECT_LE(shown.Bottom, window.Top + MainForm->ClientHeight());
    TMenuDriver::Choose(*MainForm, "&Items/&Delete Item");
    EXPECT_EQ(MainForm->ActiveSettingsForm(), nullptr);
    EXPECT_EQ(MainForm->Height(), height);
  }
  // A form that fits leaves the window as it is.
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Generator/&Noise Detection");
  EXPECT_EQ(MainForm->Height(), height);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
