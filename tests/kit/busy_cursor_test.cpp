#include "kit/busy_cursor.h"

#include <gtk/gtk.h>

#include <memory>

#include "kit/form.h"
#include "kit/paint_box.h"
#include "kit_test_support.h"

namespace tsq::test {
namespace {

class BusyCursorTest : public KitTest {};

// The cursor type of the control's own window; -1 for none (its parent's).
int CursorOf(TControl& control) {
  GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(control.Handle()));
  return cursor ? static_cast<int>(gdk_cursor_get_cursor_type(cursor)) : -1;
}

// Over every window of the program, also where a control has a cursor of its own, and each gets
// back what it had.
TEST_F(BusyCursorTest, ShowsTheWatchOverEveryWindowAfterAMomentAndGivesTheCursorsBack) {
  TForm form;
  form.SetBounds(40, 50, 300, 200);
  auto* picture = new TPaintBox(&form);
  picture->SetBounds(10, 10, 100, 75);
  picture->SetCursor(TCursor::crHandPoint);
  picture->SetParent(&form);
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(picture->Handle()); }));
  ASSERT_EQ(CursorOf(*picture), GDK_HAND2);
  const int formCursor = CursorOf(form);
  {
    TBusyCursor busy(0);
    EXPECT_FALSE(busy.Shown()) << "shown before the main loop ran";
    ASSERT_TRUE(ProcessUntil([&] { return busy.Shown(); }));
    EXPECT_EQ(CursorOf(form), GDK_WATCH);
    EXPECT_EQ(CursorOf(*picture), GDK_WATCH);
  }
  EXPECT_EQ(CursorOf(form), formCursor);
  EXPECT_EQ(CursorOf(*picture), GDK_HAND2);
}

}  // namespace
}  // namespace tsq::test
