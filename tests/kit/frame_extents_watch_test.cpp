// The wait for the window manager's frame extents: one call when they come, none once the watch
// or the watched window is gone. The test sets the property itself, as a window manager does
// (this display has none).
#include "kit_test_support.h"

#include <gtk/gtk.h>

#include <memory>

#include "kit/form.h"
#include "kit/screen.h"

namespace tsq::test {
namespace {

// Counts the notes of the window's frame extents changing, as the watch sees them.
struct TFrameNotes {
  int seen = 0;
  static gboolean OnProperty(GtkWidget*, GdkEventProperty* event, gpointer data) {
    if (event->atom == gdk_atom_intern("_NET_FRAME_EXTENTS", FALSE)) ++static_cast<TFrameNotes*>(data)->seen;
    return FALSE;
  }
};

class FrameExtentsWatchTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(40, 40, 200, 120);
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form_->Handle()); }));
    GdkWindow* window = gtk_widget_get_window(form_->Handle());
    gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) | GDK_PROPERTY_CHANGE_MASK));
    g_signal_connect(form_->Handle(), "property-notify-event", G_CALLBACK(TFrameNotes::OnProperty), &notes_);
  }

  // As the window manager frames the window; returns once the program has had the note.
  void Frame(int left) {
    const long extents[] = {left, left, 20, 4};
    const int before = notes_.seen;
    gdk_property_change(gtk_widget_get_window(form_->Handle()), gdk_atom_intern("_NET_FRAME_EXTENTS", FALSE),
                        gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(extents), 4);
    ASSERT_TRUE(ProcessUntil([&] { return notes_.seen > before; }));
  }

  std::unique_ptr<TForm> form_;
  TFrameNotes notes_;
};

TEST_F(FrameExtentsWatchTest, CallsOnceWhenTheWindowIsFramedAndAtOnceWhenItIsAlready) {
  int calls = 0;
  TFrameExtentsWatch watch = WhenFrameExtentsKnown(*form_, [&] { ++calls; });
  EXPECT_TRUE(watch.Waiting());
  ProcessUntil([] { return false; }, 50);
  EXPECT_EQ(calls, 0) << "not framed yet";
  Frame(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(watch.Waiting());
  Frame(3);
  EXPECT_EQ(calls, 1) << "once only";

  TFrameExtentsWatch framed = WhenFrameExtentsKnown(*form_, [&] { ++calls; });
  EXPECT_EQ(calls, 2) << "the window has its frame already";
  EXPECT_FALSE(framed.Waiting());
  EXPECT_EQ(FrameExtentsOf(*form_).Left, 3);
  EXPECT_TRUE(callbackExceptions_.empty());
}

// Who asked may be gone before the window manager answers, or it never answers: nothing is
// called then, and nothing stays connected to the window.
TEST_F(FrameExtentsWatchTest, ADroppedWatchCallsNothingWhenTheFrameComes) {
  int calls = 0;
  auto watch = std::make_unique<TFrameExtentsWatch>(WhenFrameExtentsKnown(*form_, [&] { ++calls; }));
  ASSERT_TRUE(watch->Waiting());
  watch.reset();
  // A watch replaced by another ends too.
  TFrameExtentsWatch replaced = WhenFrameExtentsKnown(*form_, [&] { calls += 10; });
  replaced = WhenFrameExtentsKnown(*form_, [&] { calls += 100; });
  Frame(2);
  EXPECT_EQ(calls, 100);
  g_signal_handlers_disconnect_by_data(form_->Handle(), &notes_);
  const guint propertyNotify = g_signal_lookup("property-notify-event", GTK_TYPE_WIDGET);
  EXPECT_EQ(g_signal_handler_find(form_->Handle(), G_SIGNAL_MATCH_ID, propertyNotify, 0, nullptr, nullptr, nullptr), 0u)
      << "no handler left on the window";
}

// The watched window may go first (the preview closed for good): the watch then waits for
// nothing, and dropping it later touches no freed widget.
TEST_F(FrameExtentsWatchTest, TheWatchedWindowGoingFirstEndsTheWait) {
  int calls = 0;
  TFrameExtentsWatch watch = WhenFrameExtentsKnown(*form_, [&] { ++calls; });
  ASSERT_TRUE(watch.Waiting());
  form_.reset();
  ProcessUntil([] { return false; }, 20);
  EXPECT_FALSE(watch.Waiting());
  watch = {};
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tsq::test
