// Dragging a node window that is not the active one onto another, with the real pointer under a
// window manager, in-process with all the program's forms: the press must not make the canvas
// move under the pointer (docking the dragged item's settings would), so the drop lands on the
// window it was let go over and asks "Select Source"; a plain click still activates.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "kit/button.h"
#include "kit/drag_manager.h"
#include "kit/paint_box.h"
#include "program_forms_fixture.h"
#include "program_run.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

class DragFromInactiveNodeTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
  }

  // Adds an item from the menu (it becomes the active one) and puts its window at that place of
  // the canvas.
  TItemControl& Add(const std::string& path, int left, int top) {
    TMenuDriver::Choose(*MainForm, "&Items/&Add Item/" + path);
    TItemControl* window = MainForm->ActiveItemControl();
    EXPECT_NE(window, nullptr) << path;
    window->SetBounds(left, top, window->Width(), window->Height());
    return *window;
  }

  // The window has settled at the size the docked form gave it and GTK has laid it out.
  static void Settle() {
    ASSERT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
    D::ProcessEvents();
  }

  // A point of a node window's preview on the screen, as it shows now: its middle across, y down.
  static TPoint PointOf(TItemControl& window, int y) {
    TControl& preview = D::Find<TPaintBox>(window, "PreviewPB");
    return preview.ClientToScreen(TPoint{preview.Width() / 2, y});
  }

  static void PointAt(TPoint at) {
    ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(at.X) + " " + std::to_string(at.Y)));
    D::ProcessEvents();
  }

  static void Button(const char* action) {
    ASSERT_TRUE(Xdotool(std::string(action) + " 1"));
    Settle();
  }
};

TEST_F(DragFromInactiveNodeTest, TheDropLandsOnTheWindowUnderThePointerAndAClickStillActivates) {
  // The dragged window stands at the canvas's lower edge with the top of its preview in sight:
  // made active, it would be scrolled into view, by more than the target's preview is high above
  // the point it is dropped on, and its settings docked below the canvas.
  TItemControl& target = Add("&Filter/&Hue / Saturation", 260, 20);
  Settle();
  const int canvasHeight = MainForm->ItemControlPanel()->ClientHeight();
  TItemControl& dragged = Add("&Generator/&Blur", 40, canvasHeight - 40);
  D::Click(D::Find<TPaintBox>(target, "PreviewPB"));
  Settle();
  ASSERT_EQ(MainForm->ActiveItemControl(), &target);

  std::string asked;
  dialogs_.AnswerForm([&](TForm& form) {
    asked = form.Caption();
    D::Click(D::Find<TButton>(form, "AbortBt"));
  });
  // The user aims at the windows where they are when the button goes down.
  const TPoint from = PointOf(dragged, 5);
  const TPoint to = PointOf(target, 70);
  PointAt(from);
  Button("mousedown");
  PointAt(TPoint{from.X + 12, from.Y});  // past the drag threshold
  PointAt(to);
  Button("mouseup");
  ASSERT_TRUE(ProcessWithIdleUntil([] { return !DragManager().Active(); }));
  EXPECT_EQ(asked, "Select Source") << "the drop asked nothing";
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_EQ(MainForm->ActiveItemControl(), &target) << "the drag made its item the active one";

  PointAt(PointOf(dragged, 5));
  ASSERT_TRUE(Xdotool("click 1"));
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return MainForm->ActiveItemControl() == &dragged; }))
      << "a click on the window's preview does not activate it";
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

}  // namespace
}  // namespace tsq::test
