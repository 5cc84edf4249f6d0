// The program's own dialogs under a window manager: the item picker and the colour dialog open
// centred over the main window, as the source dialog, the text viewer and the message boxes do,
// and not at the screen's top-left corner, where a window without a place of its own lands.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>

#include "kit/button.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "kit/paint_box.h"
#include "kit/window_at_point.h"
#include "ui/color_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/level_filter_settings_form.h"
#include "ui/main_form.h"
#include "ui/select_item_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

// Where a form's frame stands on the screen: under a window manager that of the frame the
// manager put around it.
GdkRectangle FrameOf(TForm& form) {
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gtk_widget_get_window(form.Handle()), &frame);
  return frame;
}

std::string Describe(const GdkRectangle& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" + std::to_string(r.x) + ", " +
         std::to_string(r.y) + ")";
}

struct TPlaces {
  GdkRectangle dialog{};
  GdkRectangle main{};
};

class DialogPlacesScenarioTest : public UserScenarioTest {
protected:
  // The user opens a dialog once the main window has grown or shrunk to the form docked in it.
  static void WaitForTheMainWindowsSize() {
    EXPECT_TRUE(ProcessWithIdleUntil([] {
      int width = 0, height = 0;
      gdk_drawable_get_size(GDK_DRAWABLE(gtk_widget_get_window(MainForm->Handle())), &width, &height);
      return width == MainForm->Width() && height == MainForm->Height();
    }, 10000));
  }

  // Where the dialog that open brings up stands, and the main window with it, once the window
  // manager has framed and shown it; the user then aborts it.
  TPlaces PlacesOf(TForm& dialog, const std::function<void()>& open) {
    TPlaces places;
    WhenShown(dialog, [&](TForm& form) {
      ASSERT_TRUE(ProcessWithIdleUntil([&] { return ShownOnScreen(gtk_widget_get_window(form.Handle())); }, 10000))
          << form.Name() << " is not shown by the window manager";
      places.dialog = FrameOf(form);
      places.main = FrameOf(*MainForm);
      D::Click(D::Find<TButton>(form, "AbortBt"));
    });
    WaitForTheMainWindowsSize();
    open();
    return places;
  }
};

TEST_F(DialogPlacesScenarioTest, TheItemPickerAndTheColourDialogOpenCentredOverTheMainWindow) {
  M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  const TPlaces picker =
      PlacesOf(*SelectItemForm, [] { D::Click(D::Find<TButton>(*LevelFilterSettingsForm, "SourceBt")); });
  M::Choose(*MainForm, "&Items/&Add Item/&Preview");
  const TPlaces colour =
      PlacesOf(*ColorForm, [] { D::Click(D::Find<TPaintBox>(*Item3DSettingsForm, "MatDiffusePB")); });

  for (const auto& [caption, places] : {std::pair{"Select Item", picker}, std::pair{"Color Selector", colour}}) {
    const GdkRectangle& dialog = places.dialog;
    const GdkRectangle& main = places.main;
    const std::string seen = Describe(dialog) + " over the main window at " + Describe(main);
    EXPECT_NEAR(dialog.x + dialog.width / 2, main.x + main.width / 2, 2) << caption << ": " << seen;
    EXPECT_NEAR(dialog.y + dialog.height / 2, main.y + main.height / 2, 2) << caption << ": " << seen;
  }
  // Both were asked through the dialog service, as every other dialog is.
  ASSERT_EQ(dialogs_.Questions().size(), 2u);
  EXPECT_EQ(dialogs_.Questions()[0].Caption, "Select Item");
  EXPECT_EQ(dialogs_.Questions()[1].Caption, "Color Selector");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
