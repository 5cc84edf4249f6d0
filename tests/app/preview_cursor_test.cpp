// The hand over a node window's preview, with the real pointer under a window manager: a
// pointer that jumps onto a preview, from the canvas or from outside the program, shows the
// hand at once, not only after it moves again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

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

class PreviewCursorTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
  }

  static void PointAt(TPoint at) {
    ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(at.X) + " " + std::to_string(at.Y)));
    gdk_flush();
    D::ProcessEvents();
  }

  // The cursor that the canvas's window shows now.
  static GdkCursorType CanvasCursor(TControl& preview) {
    GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(preview.Handle()));
    return cursor != nullptr ? gdk_cursor_get_cursor_type(cursor) : GDK_LAST_CURSOR;
  }
};

TEST_F(PreviewCursorTest, APointerThatJumpsOntoAPreviewShowsTheHandAtOnce) {
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Generator/&Blur");
  TItemControl* window = MainForm->ActiveItemControl();
  ASSERT_NE(window, nullptr);
  window->SetBounds(200, 40, window->Width(), window->Height());
  ASSERT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
  D::ProcessEvents();
  TControl& preview = D::Find<TPaintBox>(*window, "PreviewPB");
  const TPoint onPreview = preview.ClientToScreen(TPoint{preview.Width() / 2, preview.Height() / 2});
  const TPoint onCanvas = MainForm->ItemControlPanel()->ClientToScreen(TPoint{20, 20});
  const struct {
    const char* from;
    TPoint start;
  } jumps[] = {
      {"the canvas", onCanvas},
      {"outside the program", TPoint{1275, 1019}},
  };
  for (const auto& jump : jumps) {
    SCOPED_TRACE(jump.from);
    PointAt(jump.start);
    PointAt(onPreview);
    EXPECT_EQ(CanvasCursor(preview), GDK_HAND2) << "the jump shows no hand";
    PointAt(TPoint{onPreview.X + 1, onPreview.Y});
    EXPECT_EQ(CanvasCursor(preview), GDK_HAND2) << "a move on the preview shows no hand";
  }
  EXPECT_EQ(errors_, std::vector<std::string>{});
}

}  // namespace
}  // namespace tsq::test
