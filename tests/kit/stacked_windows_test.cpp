// Thousands of windowless windows stacked on a scroll box, as node windows lie on the canvas:
// what an expose of the whole area paints, and which one a point finds.
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "kit/form.h"
#include "kit/scroll_box.h"
#include "kit/stacking_fixed.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

constexpr int kWindows = 3000;

// A window without an X window of its own that counts its paints.
class TCountingWindow : public TControl {
public:
  explicit TCountingWindow(TComponent* owner) : TControl(owner) { SetWindowless(true); }
  int paints_ = 0;

protected:
  void Paint(GdkEventExpose*) override { ++paints_; }
};

// Where the i-th window lies: all at one place, or in the program's cascade of new items (ten
// rows 20 px apart, 20 columns 45 px apart, then again over the same places).
struct TLayoutCase {
  const char* name;
  TPoint (*place)(int i);
  int topLayer;  // the windows that nothing covers
};

const TLayoutCase kLayouts[] = {
    {"one place", [](int) { return TPoint{40, 40}; }, 1},
    {"cascade", [](int i) { return TPoint{(i / 10) % 20 * 45 + i % 10 * 20 + 20, i % 10 * 20 + 10}; }, 200},
};

class StackedWindowsTest : public KitTest {
protected:
  void MakeForm() {
    windows_.clear();
    form_ = std::make_unique<TForm>();
    form_->SetBounds(0, 0, 1240, 420);
    box_ = new TScrollBox(form_.get());
    box_->SetAlign(TAlign::alClient);
    box_->SetParent(form_.get());
  }

  void Lay(const TLayoutCase& layout) {
    for (int i = 0; i < kWindows; ++i) {
      auto* window = new TCountingWindow(form_.get());
      const TPoint place = layout.place(i);
      window->SetBounds(place.X, place.Y, 100, 95);
      window->SetParent(box_);
      windows_.push_back(window);
    }
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return windows_.back()->paints_ > 0; })) << "the top window never painted";
  }

  // Paints the whole area once, at once, and counts the windows that painted.
  int PaintedInFullExpose() {
    for (TCountingWindow* window : windows_) window->paints_ = 0;
    GdkWindow* area = gtk_widget_get_window(windows_.front()->Handle());
    gdk_window_invalidate_rect(area, nullptr, TRUE);
    gdk_window_process_updates(area, TRUE);
    int painted = 0;
    for (TCountingWindow* window : windows_) painted += window->paints_ > 0;
    return painted;
  }

  std::unique_ptr<TForm> form_;
  TScrollBox* box_ = nullptr;
  std::vector<TCountingWindow*> windows_;
};

TEST_F(StackedWindowsTest, AnExposePaintsOnlyTheWindowsThatNothingAboveCovers) {
  for (const TLayoutCase& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    MakeForm();
    Lay(layout);
    const int painted = PaintedInFullExpose();
    EXPECT_GT(painted, 0);
    EXPECT_LE(painted, layout.topLayer) << "covered windows painted";
    EXPECT_GT(windows_.back()->paints_, 0) << "the topmost window did not paint";
    // Raised, a covered window is the one that shows, and the one the pointer finds there.
    TCountingWindow& low = *windows_[static_cast<size_t>(kWindows) / 2 - 1];
    low.BringToFront();
    TInputDriver::ProcessEvents();
    PaintedInFullExpose();
    EXPECT_GT(low.paints_, 0) << "the raised window did not paint";
    const TPoint centre{low.Left() + 50, low.Top() + 40};
    EXPECT_EQ(box_->WindowlessControlAt(gtk_widget_get_window(low.Handle()), centre.X, centre.Y), &low);
    form_.reset();
  }
}

int PaintedSince(const std::vector<TCountingWindow*>& windows) {
  int painted = 0;
  for (TCountingWindow* window : windows) painted += window->paints_ > 0;
  return painted;
}

// What a delete on a canvas of thousands of windows does besides taking its window away: the
// focus passes to a window out of view, which the box scrolls to, and the settings below the
// canvas go, which makes the box taller. Neither may paint in the middle of the command (GTK's
// viewport painted its whole area at every scroll), nor paint again the windows that stay in
// view, nor place every window again (GtkFixed's allocation walked them all).
TEST_F(StackedWindowsTest, ScrollsResizesAndRemovalsPaintAndPlaceOnlyWhatTheyChange) {
  MakeForm();
  Lay(kLayouts[1]);
  GtkWidget* area = gtk_widget_get_parent(windows_.front()->Handle());
  ASSERT_TRUE(IsStackingFixed(area));
  form_->SetBounds(0, 0, 600, 300);
  ASSERT_TRUE(ProcessUntil([&] { return box_->Width() <= 600 && box_->Height() <= 300; }));
  TInputDriver::ProcessEvents();

  // The topmost window of the cascade's right column lies past the box's right edge.
  TCountingWindow& target = *windows_.back();
  ASSERT_GT(target.Left(), box_->Width());
  for (TCountingWindow* window : windows_) window->paints_ = 0;
  box_->ScrollInView(target);
  EXPECT_EQ(PaintedSince(windows_), 0) << "the scroll painted at once";
  EXPECT_GT(box_->ScrollPosition().X, 0);
  TInputDriver::ProcessEvents();
  EXPECT_GT(target.paints_, 0) << "the window scrolled to was not painted";

  // Taller: only the windows that reach into what the box uncovers (where its bottom edge and
  // scroll bar were) paint again.
  const int shownHeight = gtk_widget_get_parent(area)->allocation.height;
  int reaching = 0;
  for (TCountingWindow* window : windows_) reaching += window->Top() + window->Height() > shownHeight;
  for (TCountingWindow* window : windows_) window->paints_ = 0;
  form_->SetBounds(0, 0, 600, 420);
  ASSERT_TRUE(ProcessUntil([&] { return box_->Height() > 400; }));
  TInputDriver::ProcessEvents();
  EXPECT_LE(PaintedSince(windows_), reaching) << "windows in view painted again";
  EXPECT_EQ(StackingFixedPlacedCount(area), 0) << "every window placed again";

  // A window inside the others' room leaves without laying anything out anew.
  delete windows_[1000];
  windows_.erase(windows_.begin() + 1000);
  TInputDriver::ProcessEvents();
  EXPECT_EQ(StackingFixedPlacedCount(area), 0) << "every window placed again";
  form_.reset();
}

// GTK looks for the widget under the pointer, for its tooltips, at every crossing and motion: a
// context menu's grab and its end alone bring a dozen crossings to the canvas. That look visits
// only the windows at the point, not the thousands on the canvas.
TEST_F(StackedWindowsTest, TheLookForTheWidgetUnderThePointerVisitsOnlyTheWindowsThere) {
  MakeForm();
  Lay(kLayouts[1]);
  TCountingWindow& top = *windows_.back();
  GtkWidget* area = gtk_widget_get_parent(top.Handle());
  ASSERT_TRUE(IsStackingFixed(area));
  const int x = top.Left() + 50, y = top.Top() + 40;
  const int there = static_cast<int>(StackingFixedChildrenAt(area, x, y).size());
  ASSERT_GT(there, 0);
  for (GdkCrossingMode mode : {GDK_CROSSING_GRAB, GDK_CROSSING_UNGRAB, GDK_CROSSING_NORMAL}) {
    GdkEvent* event = gdk_event_new(GDK_ENTER_NOTIFY);
    event->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    event->crossing.send_event = TRUE;
    event->crossing.x = x;
    event->crossing.y = y;
    event->crossing.mode = mode;
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_EQ(StackingFixedWalkedCount(area), there) << "mode " << mode << ": GTK's look walked every window";
  }
  form_.reset();
}

}  // namespace
}  // namespace tsq::test
