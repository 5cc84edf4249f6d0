// The program as the user first meets it: the main window with the preview window beside it;
// the preview closed with the window manager's close button and brought back from the menu.
#include <gtk/gtk.h>

#include "items/item_list.h"
#include "kit/application.h"
#include "kit/screen.h"
#include "kit/window_at_point.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/item_2d_settings_form.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;

// Where the window stands on the screen and whether it is there at all. Under a window manager
// a window's place is that of its frame, which the program positions; its size is that of the
// window inside.
struct TOnScreen {
  bool mapped = false;
  int left = 0, top = 0, width = 0, height = 0;
  int frameWidth = 0;  // the window with the window manager's frame
};

TOnScreen OnScreen(TForm& form) {
  TOnScreen seen;
  GtkWidget* widget = form.Handle();
  GdkWindow* window = gtk_widget_get_window(widget);
  seen.mapped = gtk_widget_get_mapped(widget) && ShownOnScreen(window);
  if (!seen.mapped) return seen;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(window, &frame);
  seen.left = frame.x;
  seen.top = frame.y;
  seen.frameWidth = frame.width;
  gdk_drawable_get_size(GDK_DRAWABLE(window), &seen.width, &seen.height);
  return seen;
}

// As the window manager's close button asks a window to close.
void CloseByWindowManager(TForm& form) {
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(form.Handle())));
  close->any.send_event = TRUE;
  gtk_main_do_event(close);
  gdk_event_free(close);
  TInputDriver::ProcessEvents();
}

class StartScenarioTest : public UserScenarioTest {};

TEST_F(StartScenarioTest, MainWindowAndPreviewSideBySideThePreviewClosedAndBroughtBack) {
  // As the user meets the program: under a window manager, whose frames the placing counts (the
  // placing's arithmetic, frames of none included, is WindowPairPlacementTest's).
  ASSERT_TRUE(WindowManagerRunning(gtk_widget_get_window(MainForm->Handle())))
      << "no window manager: run the test through ctest, which starts openbox";
  // The X server has the last word on where the windows stand: the test waits for its report.
  ProcessWithIdleUntil([] {
    const TOnScreen main = OnScreen(*MainForm);
    const TOnScreen preview = OnScreen(*RenderForm);
    return main.mapped && preview.mapped && preview.height == main.height &&
           preview.left == main.left + main.frameWidth + 20;
  }, 5000);
  const TOnScreen main = OnScreen(*MainForm);
  const TOnScreen preview = OnScreen(*RenderForm);
  EXPECT_GT(main.frameWidth, main.width) << "framed by the window manager";
  EXPECT_EQ(MainForm->Caption(), "Tessolit");
  EXPECT_EQ(RenderForm->Caption(), "Preview");
  EXPECT_EQ(main.width, 652);
  EXPECT_EQ(main.height, 477);
  EXPECT_EQ(preview.left, main.left + main.frameWidth + 20) << "20 pixels right of the main window's frame";
  EXPECT_EQ(preview.top, main.top);
  EXPECT_EQ(preview.height, main.height);
  // Side by side, the pair is centred in the work area.
  const TMonitorGeometry area = PrimaryWorkArea();
  EXPECT_EQ(main.left, area.Left + (area.Width - (preview.left + preview.frameWidth - main.left)) / 2);
  EXPECT_TRUE(PreviewDraws());
  const std::vector<TRgba> empty = SeenInPreview({{0.5f, 0.5f}});
  EXPECT_EQ(empty[0], (TRgba{0, 0, 0, 0})) << "nothing to show: the clear colour";

  CloseByWindowManager(*RenderForm);
  EXPECT_FALSE(OnScreen(*RenderForm).mapped);
  EXPECT_TRUE(OnScreen(*MainForm).mapped);
  EXPECT_FALSE(Application().Terminated()) << "closing the preview does not end the program";
  EXPECT_TRUE(dialogs_.Questions().empty());
  // A frame comes within a few milliseconds when one is drawn at all.
  EXPECT_FALSE(PreviewDraws(500)) << "a hidden preview draws nothing";

  // While it is away, a picture is opened; it shows once the preview is back.
  const std::string red = WritePicture("red.png", 8, 8, [](int, int) { return TRgba{230, 40, 10, 255}; }, ftPNG);
  dialogs_.AnswerFile(red);
  M::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
  ASSERT_EQ(ItemList().GetCount(), 1);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), Item2DSettingsForm);

  M::Choose(*MainForm, "&View/&Preview");
  ProcessWithIdleUntil([&] { return OnScreen(*RenderForm).mapped && OnScreen(*RenderForm).height == preview.height; }, 5000);
  const TOnScreen back = OnScreen(*RenderForm);
  EXPECT_EQ(back.left, preview.left) << "back where it was";
  EXPECT_EQ(back.top, preview.top);
  EXPECT_EQ(back.width, preview.width);
  EXPECT_EQ(back.height, preview.height);
  const std::vector<TRgba> shown = SeenInPreview({{0.5f, 0.5f}, {0.1f, 0.9f}});
  for (const TRgba& c : shown) EXPECT_EQ(c, (TRgba{230, 40, 10, 255}));

  // Choosing it again while it is shown changes nothing.
  M::Choose(*MainForm, "&View/&Preview");
  EXPECT_EQ(OnScreen(*RenderForm).left, preview.left);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
