/*
 * Checks that a modal dialog is centred over the primary monitor while there is no main window,
 * and over the main window wherever it stands later. A scripted dialog service plays the user: its
 * answer waits until the dialog is mapped, notes where the X server shows it and sets the modal
 * result that ends the run. The main window belongs to the application of the process, so the test
 * needs a process in which no other test has made one.
 */
#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

#include "kit/application.h"
#include "kit/form.h"
#include "kit/form_placement.h"
#include "kit/control_events.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "kit/screen.h"

namespace tsq::test {
namespace {

// Where the X server shows the form's window; without a window manager exactly where it was put.
TPoint OnScreen(TForm& form) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  Window child;
  int x = 0, y = 0;
  // Translates the window's own corner (0, 0) into coordinates of the root window. The window must
  // be realised, as there is no X window to ask about before that.
  XTranslateCoordinates(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), GDK_ROOT_WINDOW(), 0, 0, &x, &y, &child);
  return TPoint{x, y};
}

using FormPlacementTest = KitTest;

TEST_F(FormPlacementTest, ADialogOpensCentredOverTheMainWindowThroughTheDialogService) {
  if (Application().MainForm() != nullptr) GTEST_SKIP() << "another test of this process made the main window";
  TScriptedDialogService script;
  TDialogServiceOverride use(script);
  TForm dialog;
  dialog.SetName("PickerForm");
  dialog.SetCaption("Picker");
  dialog.SetBounds(0, 0, 200, 100);
  std::vector<TPoint> seen;
  const auto answer = [&](TForm& form) {
    EXPECT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()); }));
    seen.push_back(OnScreen(form));
    form.SetModalResult(mrAbort);
  };

  // Before there is a main window: over the primary monitor.
  script.AnswerForm(answer);
  EXPECT_EQ(ShowModalOverMainForm(dialog), mrAbort);
  const TMonitorGeometry monitor = PrimaryMonitor();
  const TPoint overMonitor{monitor.Left + (monitor.Width - 200) / 2, monitor.Top + (monitor.Height - 100) / 2};

  TForm* main = nullptr;
  // CreateForm puts the form into the variable and, as the first form, makes it the main window.
  // The application owns it, so it is not deleted here.
  Application().CreateForm(main);
  main->SetBounds(100, 60, 600, 400);
  main->Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(main->Handle()); }));
  script.AnswerForm(answer);
  EXPECT_EQ(ShowModalOverMainForm(dialog), mrAbort);
  // The user moves the main window; the dialog follows it.
  main->SetBounds(300, 200, 400, 300);
  // Moving and resizing reach the X server later, so the test waits for both. A dialog opened too
  // early could be centred over the old place.
  ASSERT_TRUE(ProcessUntil([&] {
    int width = 0, height = 0;
    gdk_drawable_get_size(GDK_DRAWABLE(gtk_widget_get_window(main->Handle())), &width, &height);
    return OnScreen(*main) == TPoint{300, 200} && width == 400 && height == 300;
  }));
  script.AnswerForm(answer);
  EXPECT_EQ(ShowModalOverMainForm(dialog), mrAbort);

  // Over the first main window the dialog stands at 100 + (600 - 200) / 2 = 300 and 60 + (400 -
  // 100) / 2 = 210. After the move it is 300 + (400 - 200) / 2 = 400 and 200 + (300 - 100) / 2 =
  // 300.
  EXPECT_EQ(seen, (std::vector<TPoint>{overMonitor, TPoint{300, 210}, TPoint{400, 300}}))
      << "over the monitor, then over the main window wherever it stands";
  ASSERT_EQ(script.Questions().size(), 3u);
  EXPECT_EQ(script.Questions()[0].Kind, TDialogKind::dkForm);
  EXPECT_EQ(script.Questions()[0].Caption, "Picker");
  EXPECT_EQ(script.Questions()[0].Text, "PickerForm");
}

}  // namespace
}  // namespace tsq::test
