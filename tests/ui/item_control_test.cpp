// Node windows on the canvas, driven through real GTK events as a user drives them.
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>
#include <iterator>

#include "foundation/event.h"
#include "items/texture_item.h"
#include "kit/bitmap.h"
#include "kit/drag_manager.h"
#include "kit/label.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/popup_menu.h"
#include "kit/speed_button.h"
#include "kit/timer.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/stacking.h"
#include "tests/ui/node_window_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// Adds nothing of its own: the canvas, the scripted dialog answers in script_ and the collected
// messages in errors_ are inherited, and each test starts with a fresh fixture object.
class ItemControlTest : public NodeWindowTest {};

TEST_F(ItemControlTest, AWindowIsCentredOnItsItemWithCaptionDescriptionAndAnimationSquare) {
  auto* item = AddItem<TTestItem>(200, 150);
  TItemControl* window = WindowOf(item);
  EXPECT_EQ(window->Width(), 100);
  EXPECT_EQ(window->Height(), 107);
  EXPECT_EQ(window->GetControlHeight(), 107);
  EXPECT_EQ(window->Left(), 150);
  // 107 / 2 is cut to 53, so the top is 97; the drag test below starts from that number.
  EXPECT_EQ(window->Top(), 150 - 107 / 2);
  EXPECT_EQ(window->Parent(), canvas_);
  // The width leaves 100 - 2 * 10 = 80 for the side, and (107 - 80) / 2 = 13 is the matching
  // offset from the top.
  EXPECT_EQ(window->AnimRect(), Bounds(10, 13, 80, 80)) << "the largest square, 10 pixels in";
  EXPECT_EQ(D::Find<TLabel>(*window, "CaptionLab").Caption(), item->Caption());
  EXPECT_EQ(window->Caption(), item->Caption());
  EXPECT_TRUE(D::Find<TPanel>(*window, "CaptionPan").Visible());
  EXPECT_EQ(D::Find<TPanel>(*window, "InfoPanel").Caption(), "Test; empty");
  EXPECT_EQ(D::Find<TPanel>(*window, "InfoPanel").Font().Size(), 7);
  EXPECT_EQ(D::Find<TPaintBox>(*window, "PreviewPB").DragMode(), TDragMode::dmAutomatic) << "a 2D item drags";
  item->SetSize(64, 48);
  item->SetFormat(tfRGBA8ub4);
  // The item computes in the background, so the info text is read only after it has become idle
  // again.
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(D::Find<TPanel>(*window, "InfoPanel").Caption(), "Test; RGBA8") << "every status change updates it";
}

TEST_F(ItemControlTest, DraggingTheCaptionBarOrItsLabelMovesTheWindowAndTheItemsPosition) {
  auto* item = AddItem<TTestItem>(200, 150);
  TItemControl* window = WindowOf(item);
  auto& bar = D::Find<TPanel>(*window, "CaptionPan");
  // Mouse positions are relative to the control, so what counts is the difference between press
  // and move: 40 to the right and 25 down, wherever the bar was grabbed.
  D::MouseDown(bar, 30, 10);
  EXPECT_TRUE(window->Dragging());
  D::MouseMove(bar, 30 + 40, 10 + 25);
  D::MouseUp(bar, 30 + 40, 10 + 25);
  EXPECT_FALSE(window->Dragging());
  EXPECT_EQ(window->Left(), 150 + 40);
  EXPECT_EQ(window->Top(), 97 + 25);
  // Adding the half sizes back to the new corner gives the centre: 190 + 50 = 240 and 122 + 53 =
  // 175. Using another rounding here than for placing the window would shift the item by a pixel.
  EXPECT_EQ(item->Position(), (TItemPosition{240, 175})) << "the centre is stored with the project";

  auto& label = D::Find<TLabel>(*window, "CaptionLab");
  D::MouseDown(label, 5, 5);
  // The target x is -15, outside the label, so the drag has to continue when the pointer leaves
  // the control it began on.
  D::MouseMove(label, 5 - 20, 5);
  D::MouseUp(label, 5 - 20, 5);
  EXPECT_EQ(item->Position(), (TItemPosition{220, 175}));

  D::MouseDown(bar, 30, 10, TMouseButton::mbRight);
  EXPECT_FALSE(window->Dragging()) << "only the left button drags";
  D::MouseUp(bar, 30, 10, TMouseButton::mbRight);
}

// A move brings a node window to the front; an item that finishes computing keeps its window
// where it is, so that the windows of a chain being recomputed do not jump over one another.
TEST_F(ItemControlTest, AMovedWindowComesToTheFrontAndAComputedItemLeavesItsWindowWhereItIs) {
  // The centres are 30 and 10 pixels apart and a window is 100 by 107, so the two overlap and
  // their order matters.
  auto* below = AddItem<TTestItem>(200, 150);
  auto* above = AddItem<TTestItem>(230, 160);
  TItemControl* belowWindow = WindowOf(below);
  TItemControl* aboveWindow = WindowOf(above);
  ASSERT_TRUE(WaitIdle(*below) && WaitIdle(*above));
  ProcessEvents();
  auto& bar = D::Find<TPanel>(*aboveWindow, "CaptionPan");
  D::MouseDown(bar, 30, 10);
  // One pixel is enough to count as a move and bring the window to the front.
  D::MouseMove(bar, 31, 10);
  D::MouseUp(bar, 31, 10);
  // A smaller count of siblings above means nearer to the front; this order is the starting point
  // for the check after the computation.
  ASSERT_LT(SiblingsAbove(*aboveWindow), SiblingsAbove(*belowWindow)) << "the moved window is not on top";

  below->SetSize(8, 8);
  ASSERT_TRUE(WaitIdle(*below));
  // Events still queued by the computation are handled before the order is read, so that a late
  // raise would be seen too.
  ProcessEvents();
  EXPECT_LT(SiblingsAbove(*aboveWindow), SiblingsAbove(*belowWindow))
      << "the window of the item that was computed came to the front";
}

// Every GDK window below a window, at any depth.
int WindowsUnder(GdkWindow* window) {
  int count = 0;
  // The peeked list belongs to GDK and must not be freed; gdk_window_get_children would return a
  // copy that the caller has to free.
  for (GList* it = gdk_window_peek_children(window); it != nullptr; it = it->next)
    count += 1 + WindowsUnder(static_cast<GdkWindow*>(it->data));
  return count;
}

// Each window of its own that a node window adds is one more whose clip GDK recomputes on every
// show, move or raise of any other: with thousands of node windows that cost grows with their
// square. The parts of a node window draw in the canvas's window instead.
TEST_F(ItemControlTest, NodeWindowsAddNoGdkWindowsHoweverManyThereAre) {
  auto addWindows = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // Twenty windows go in a row, 30 pixels apart: i = 25 lands at (210, 90). The second call
      // starts at i = 0 again, so its first windows lie exactly on those of the first call.
      TItemControl* window = TItemControl::Create(canvas_, AddItem<TTestItem>(60 + (i % 20) * 30, 60 + (i / 20) * 30));
      // These windows are made with Create and not through WindowOf, so the handler that lets a
      // closing window be freed is set here.
      window->SetOnClose([](TComponent*, TCloseAction& action) { action = TCloseAction::caFree; });
    }
    ProcessEvents();
  };
  addWindows(10);
  // Counting starts at the GDK window of the widget that holds the first node window, so a window
  // added by any node window beside it would be counted.
  GdkWindow* top = gtk_widget_get_window(gtk_widget_get_parent(canvas_->Controls(0)->Handle()));
  // The count with ten windows is the baseline: what the canvas needs once is already in it, and
  // only growth per node window can make the later count differ.
  const int withTen = WindowsUnder(top);
  addWindows(190);
  // Without this check an unchanged count could also mean that the windows were not there.
  ASSERT_EQ(WindowCount(), 200);
  EXPECT_EQ(WindowsUnder(top), withTen) << "GDK windows per node window: " << (WindowsUnder(top) - withTen) / 190.0;
}

// The canvas's window draws the node windows in their stacking order, each filling its own
// background: the raised one shows where they overlap. The pointer over a part shows its cursor.
TEST_F(ItemControlTest, OverlappingWindowsShowTheRaisedOneAndThePointerThePartsCursor) {
  auto* coloured = AddItem<TTestItem>(200, 150);
  coloured->SetFormat(tfRGBA8ub4);
  coloured->SetSize(64, 48);
  ASSERT_TRUE(WaitIdle(*coloured));
  TItemControl* first = WindowOf(coloured);
  TItemControl* second = WindowOf(AddItem<TTestItem>(240, 150));
  auto& firstBar = D::Find<TPanel>(*first, "CaptionPan");
  auto& secondBar = D::Find<TPanel>(*second, "CaptionPan");
  auto& firstPreview = D::Find<TPaintBox>(*first, "PreviewPB");
  // The second window's empty preview, white, lies over the first's coloured one there.
  const TPoint overlap =
      firstPreview.ScreenToClient(D::Find<TPaintBox>(*second, "PreviewPB").ClientToScreen(TPoint{10, 10}));
  // The offset between the windows is 40 pixels, so (10, 10) in the second preview is (50, 10) in
  // the first. The 64 by 48 picture fills the first preview, which lets the same coordinates index
  // its bitmap.
  const uint32_t argb = coloured->Preview()->GetPixel(overlap.X, overlap.Y);
  const TColor colour = RGBToColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
  // The second preview is white, so a white pixel here would make both stacking orders look alike.
  ASSERT_NE(colour, clWhite) << overlap.X << ", " << overlap.Y;
  // Moving a window by a part of its caption bar that the other does not cover raises it.
  auto raise = [&](TPanel& bar, int x) {
    // The pointer goes one pixel aside and back before the release, so the window is raised but
    // ends where it was, and the overlap point stays valid.
    D::MouseDown(bar, x, 10);
    D::MouseMove(bar, x + 1, 10);
    D::MouseMove(bar, x, 10);
    D::MouseUp(bar, x, 10);
    ProcessEvents();
  };
  // At x = 20 the first bar is free, as the second window begins 40 pixels further right. For the
  // second bar, x = 65 is 105 in the first window, just past its width of 100.
  raise(firstBar, 20);
  ASSERT_EQ(SiblingsAbove(*first), 0);
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(firstPreview, overlap.X, overlap.Y) == colour; }))
      << "the first window is not drawn over the second";
  raise(secondBar, 65);
  ASSERT_EQ(SiblingsAbove(*second), 0);
  // The same spot is still addressed through the first preview, although the second window now
  // covers it: what is read is what the screen shows there.
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(firstPreview, overlap.X, overlap.Y) == clWhite; }))
      << "the raised window is not drawn over the other";

  auto& secondPreview = D::Find<TPaintBox>(*second, "PreviewPB");
  // The parts share the canvas's GDK window, so the cursor has to be set on that one window each
  // time the pointer passes from one part to another.
  GdkWindow* canvasWindow = gtk_widget_get_window(secondPreview.Handle());
  D::MouseMove(secondPreview, 50, 30);
  GdkCursor* over = gdk_window_get_cursor(canvasWindow);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(gdk_cursor_get_cursor_type(over), GDK_HAND2) << "the preview's cursor";
  D::MouseMove(secondBar, 65, 10);
  // A null cursor means that the window has none of its own and uses its parent's, so the hand
  // must be taken back and not just replaced.
  EXPECT_EQ(gdk_window_get_cursor(canvasWindow), nullptr) << "the caption bar's cursor";
}

TEST_F(ItemControlTest, ClickingThePreviewActivatesAndTheCloseButtonDeletesTheItemOnce) {
  auto* item = AddItem<TTestItem>(200, 150);
  TItemControl* window = WindowOf(item);
  int activations = 0;
  // Only a call whose sender is the window itself is counted; one that passed the paint box as
  // sender would leave the count at 0.
  window->SetOnActivate([&](TComponent* sender) { activations += sender == window; });
  D::Click(D::Find<TPaintBox>(*window, "PreviewPB"));
  EXPECT_EQ(activations, 1);

  int closes = 0;
  bool closingSet = false;
  // The handler already set is kept and called from the new one, since it is what deletes the
  // item; replacing it outright would leave the item in the list.
  auto close = window->OnClose();
  window->SetOnClose([&](TComponent* sender, TCloseAction& action) {
    ++closes;
    // Read before the old handler runs, while the window is certainly still there.
    closingSet = window->Closing();
    close(sender, action);  // deletes the item, whose end asks the window to close once more
  });
  D::Click(D::Find<TSpeedButton>(*window, "CloseSpdBt"));
  // The window may be gone by now: only what the handler saw is read.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(closingSet);
  EXPECT_EQ(ItemList().GetCount(), 0) << "closing deletes the item";
  ASSERT_TRUE(ProcessMessagesUntil([&] { return WindowCount() == 0; })) << "freed after its handler returned";
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ItemControlTest, AWindowClosesItselfWhenItsItemIsDestroyedAndDeleteClosesItToo) {
  TItemControl* first = WindowOf(AddItem<TTestItem>(100, 100));
  TItemControl* second = WindowOf(AddItem<TTestItem>(300, 100));
  // The two windows are closed from opposite ends: here the window's own menu deletes the item,
  // further down the list frees the item and the window has to follow.
  TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*first, "PreviewPB"));
  TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*first, "MainPM"), "&Delete");
  EXPECT_EQ(ItemList().GetCount(), 1);
  int closes = 0;
  auto close = second->OnClose();
  second->SetOnClose([&](TComponent* sender, TCloseAction& action) {
    ++closes;
    close(sender, action);
  });
  ItemList().Clear();  // the window may be gone when it returns: freeing the item processes messages
  // The old handler runs inside this one while the item is already going, so a second request to
  // close would show up as a count of 2.
  EXPECT_EQ(closes, 1);
  ASSERT_TRUE(ProcessMessagesUntil([&] { return WindowCount() == 0; }));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ItemControlTest, TheContextMenuOffersTheCommandsThatFitTheItem) {
  struct TCase {
    TItem* item;
    // The expected state of the three commands that depend on the item's class; Rename is the same
    // for all three items and is checked in the loop without a column.
    bool load, save, update;
  } const cases[] = {
      {AddItem<TTextureItem>(100, 100), true, true, false},
      {AddItem<TTestItem>(250, 100), false, true, true},
      {AddItem<TViewItem>(400, 100), false, false, false},
  };
  for (const TCase& c : cases) {
    TItemControl* window = WindowOf(c.item);
    // The entries are looked up in the menu after it was opened, so the states checked are those a
    // user would see.
    TPopupMenu& menu = TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
    SCOPED_TRACE(c.item->ClassName());
    EXPECT_EQ(menu.FindPath("&Load Texture")->Enabled(), c.load);
    EXPECT_EQ(menu.FindPath("&Save Texture")->Enabled(), c.save);
    EXPECT_EQ(menu.FindPath("&Update Texture")->Enabled(), c.update);
    EXPECT_TRUE(menu.FindPath("&Rename")->Enabled());
    // The menu is closed before the next round opens the one of another window.
    menu.Close();
  }
  EXPECT_EQ(D::Find<TPaintBox>(*WindowOf(AddItem<TViewItem>(550, 100)), "PreviewPB").DragMode(),
            TDragMode::dmManual) << "only 2D items can be dragged";
}

TEST_F(ItemControlTest, RenameAsksForTheNameAndReportsARealChange) {
  auto* item = AddItem<TTestItem>(200, 150);
  TItemControl* window = WindowOf(item);
  // A copy, so it keeps the first name while the item's caption changes.
  const std::string old = item->Caption();
  int renames = 0;
  window->SetOnRename([&](TComponent*) { ++renames; });
  auto rename = [&] {
    TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
    TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*window, "MainPM"), "&Rename");
  };
  // The answer has to be queued before the command is chosen, because the dialog asks for it while
  // the command runs.
  script_.AnswerCancel();
  rename();
  EXPECT_EQ(item->Caption(), old);
  EXPECT_EQ(renames, 0) << "nothing changed";
  script_.AnswerInput("Bricks");
  rename();
  EXPECT_EQ(item->Caption(), "Bricks");
  EXPECT_EQ(D::Find<TLabel>(*window, "CaptionLab").Caption(), "Bricks");
  EXPECT_EQ(window->Caption(), "Bricks");
  EXPECT_EQ(renames, 1) << "the project must be marked modified";
  script_.AnswerInput("");
  rename();
  EXPECT_EQ(item->Caption(), "") << "an empty name is allowed";
  EXPECT_EQ(renames, 2);
  ASSERT_EQ(script_.Questions().size(), 3u);
  // The second question is the one answered with "Bricks". The cancelled one before it changed
  // nothing, so the default offered is still the first name.
  const TDialogQuestion& asked = script_.Questions()[1];
  EXPECT_EQ(asked.Kind, TDialogKind::dkInput);
  EXPECT_EQ(asked.Caption, "Rename");
  EXPECT_EQ(asked.Text, "Please enter new name:");
  EXPECT_EQ(asked.DefaultValue, old);
}

// A caption of any length is the item's, whole, as the project stores it; the window lays out
// only the start that its caption bar can show, cut between characters.
TEST_F(ItemControlTest, ALongCaptionIsKeptWholeAndShownOnlyAsFarAsItFits) {
  auto* item = AddItem<TTestItem>(200, 150);
  std::string caption;
  for (int i = 0; i < (1 << 18); ++i) caption += "\xC3\xA9";  // é, two bytes each: 512 KiB
  // The caption is set before the window exists, so this part tests the text a new window starts
  // with; the rename at the end tests the update of an existing one.
  item->SetCaption(caption);
  TItemControl* window = WindowOf(item);
  EXPECT_EQ(item->Caption().size(), caption.size());
  auto& label = D::Find<TLabel>(*window, "CaptionLab");
  for (const std::string& shown : {label.ShownText(), label.Caption(), window->Caption()}) {
    // Sizes are in bytes and each character here takes two, so the limits of 40 and 200 bytes
    // stand for 20 and 100 characters.
    EXPECT_GE(shown.size(), 2u * 20) << "at least what the bar's width holds";
    EXPECT_LE(shown.size(), 2u * 100) << "no more than the bar's width in characters";
    EXPECT_EQ(shown.size() % 2, 0u) << "cut inside a character";
    EXPECT_EQ(caption.compare(0, shown.size(), shown), 0) << "the caption's start";
  }
  // The new name differs only in its last character, far beyond the part shown, so it reaches the
  // item only if the whole answer is taken over.
  script_.AnswerInput(caption + "!");
  TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
  TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*window, "MainPM"), "&Rename");
  EXPECT_EQ(item->Caption(), caption + "!");
  EXPECT_LE(label.ShownText().size(), 2u * 100) << "a rename is shown as far as it fits, too";
}

// However many windows animate, one clock drives them all: it runs while any item is busy.
TEST_F(ItemControlTest, BusyWindowsShareOneAnimationClock) {
  auto* first = AddItem<TTestItem>(200, 150);
  auto* second = AddItem<TTestItem>(400, 150);
  // Both items must be idle before the clock is looked at, or a computation still running from
  // their creation could keep it enabled.
  ASSERT_TRUE(WaitIdle(*first));
  ASSERT_TRUE(WaitIdle(*second));
  TItemControl* firstWindow = WindowOf(first);
  TItemControl* secondWindow = WindowOf(second);
  TTimer* timer = firstWindow->AnimationTimer();
  EXPECT_EQ(secondWindow->AnimationTimer(), timer);
  EXPECT_FALSE(timer->Enabled());
  auto firstLatch = std::make_shared<TEvent>();
  auto secondLatch = std::make_shared<TEvent>();
  // The latches go in before the sizes change. Set afterwards, they could come too late, and an
  // item might be idle again before its window is checked.
  first->HoldRendering(firstLatch);
  second->HoldRendering(secondLatch);
  first->SetSize(16, 16);
  second->SetSize(16, 16);
  EXPECT_TRUE(firstWindow->Animating());
  EXPECT_TRUE(secondWindow->Animating());
  EXPECT_TRUE(timer->Enabled());
  firstLatch->SetEvent();
  ASSERT_TRUE(WaitIdle(*first));
  // Releasing one item must not stop the shared clock; it stops only after the second latch is set
  // and that item is idle as well.
  EXPECT_TRUE(timer->Enabled()) << "the second window still animates";
  secondLatch->SetEvent();
  ASSERT_TRUE(WaitIdle(*second));
  EXPECT_FALSE(timer->Enabled());
}

TEST_F(ItemControlTest, UpdateTextureRecomputesABufferedItem) {
  auto* item = AddItem<TTestItem>(200, 150);
  item->SetSize(8, 8);
  ASSERT_TRUE(WaitIdle(*item));
  TItemControl* window = WindowOf(item);
  std::vector<TItemStatus> statuses;
  // The record is kept in a variable because the same one is needed to remove the handler again.
  const TStatusChangedEvent record(this, 1, [&](TItem*, TItemStatus s, TItemStatus) { statuses.push_back(s); });
  item->AddStatusChangedHandler(record);
  TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
  TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*window, "MainPM"), "&Update Texture");
  // The result is stored and asserted only after the handler is removed: a failing ASSERT leaves
  // the test at once, and the handler would stay behind with a reference to the destroyed vector.
  const bool idle = WaitIdle(*item);
  item->RemoveStatusChangedHandler(record);
  ASSERT_TRUE(idle);
  ASSERT_FALSE(statuses.empty());
  // Only the first and the last status are fixed; the ones between them are left open.
  EXPECT_EQ(statuses.front(), isUpdating);
  EXPECT_EQ(statuses.back(), isNormal);
}

TEST_F(ItemControlTest, TheAnimationRunsExactlyWhileTheItemIsBusy) {
  auto* item = AddItem<TTestItem>(200, 150);
  ASSERT_TRUE(WaitIdle(*item));
  TItemControl* window = WindowOf(item);
  TTimer& timer = *window->AnimationTimer();
  EXPECT_EQ(timer.Interval(), 10u);
  EXPECT_FALSE(timer.Enabled());
  int ticks = 0;
  // The timer's own handler is kept and called after counting, so the animation works as usual
  // while it is observed.
  auto tick = timer.OnTimer();
  timer.SetOnTimer([&](TComponent* s) {
    ++ticks;
    EXPECT_TRUE(item->Status() == isUpdating || item->Status() == isWaiting) << "a tick while idle";
    tick(s);
  });
  auto latch = std::make_shared<TEvent>();
  item->HoldRendering(latch);
  item->SetSize(16, 16);  // the content job now waits on the render thread
  EXPECT_TRUE(window->Animating());
  EXPECT_TRUE(timer.Enabled());
  // While the latch holds the render job the item cannot become idle, so the wait for three ticks
  // does not race with the end of the computation.
  ASSERT_TRUE(ProcessMessagesUntil([&] { return ticks >= 3; })) << "the animation never ran";
  latch->SetEvent();
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_FALSE(window->Animating());
  EXPECT_FALSE(timer.Enabled());
  // A timer of the same interval ticking a few times shows that the animation's time has come
  // and gone as often.
  const int stopped = ticks;
  // Declared before the timer whose handler refers to it, so it is destroyed after the timer.
  int witnessTicks = 0;
  TTimer witness;
  witness.SetInterval(timer.Interval());
  witness.SetOnTimer([&](TComponent*) { ++witnessTicks; });
  witness.SetEnabled(true);
  ASSERT_TRUE(ProcessMessagesUntil([&] { return witnessTicks >= 3; })) << "the witness timer never ran";
  EXPECT_EQ(ticks, stopped) << "the timer stops with the item";
}

TEST_F(ItemControlTest, ThePreviewShowsTheItemsResult) {
  auto* item = AddItem<TTestItem>(200, 150);
  item->SetFormat(tfRGBA8ub4);
  item->SetSize(64, 48);
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_NE(item->Preview(), nullptr);
  // 64 by 48 has the same 4:3 shape as the area: 64 * 1.5625 = 100 and 48 * 1.5625 = 75. There is
  // no margin, so a point in the bitmap is the same point in the paint box.
  ASSERT_EQ(item->PreviewRect(), (TPreviewRect{0, 0, 100, 75}));
  TItemControl* window = WindowOf(item);
  auto& box = D::Find<TPaintBox>(*window, "PreviewPB");
  auto previewColor = [&](int x, int y) {
    const uint32_t argb = item->Preview()->GetPixel(x, y);
    return RGBToColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
  };
  // One point in each quarter, well away from the middle lines at x = 50 and y = 37.5, where
  // scaling could mix neighbouring colours.
  const std::vector<TPoint> points{{10, 10}, {80, 10}, {10, 50}, {80, 50}};
  std::set<TColor> quadrants;
  for (TPoint p : points) quadrants.insert(previewColor(p.X, p.Y));
  // Requiring four different colours rules out a blank or single-coloured preview, which the
  // comparison with the screen below would accept.
  EXPECT_EQ(quadrants, (std::set<TColor>{clRed, clLime, clBlue, clWhite}));
  EXPECT_TRUE(PixelsShow(*main_, [&] {
    for (TPoint p : points)
      if (PixelOf(box, p.X, p.Y) != previewColor(p.X, p.Y)) return false;
    return true;
  })) << "the window does not show the item's preview";
}

TEST_F(ItemControlTest, SaveTextureWritesThePictureAndAFailureLeavesTheOldFile) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::string folder = ::testing::TempDir() + "save_texture_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string fileName = folder + "/bricks.png";
  const std::string old = "the user's own picture";
  // The temporary stream is closed at the end of this statement, so the old content is on disk
  // before the first save.
  std::ofstream(fileName, std::ios::binary) << old;
  auto contents = [&] {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto save = [&](TItemControl* window) {
    script_.AnswerFile(fileName);
    TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
    TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*window, "MainPM"), "&Save Texture");
  };

  save(WindowOf(AddItem<TTestItem>(100, 100)));  // computed nothing yet: no texture to read
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], fileName + ": item has no texture") << "the message names the file";
  EXPECT_EQ(contents(), old) << "the old picture is untouched";
  // The folder was made for this test alone, so its single entry must be the old picture, and a
  // partly written file left beside it would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";

  auto* item = AddItem<TTestItem>(300, 100);
  item->SetFormat(tfRGBA8ub4);
  item->SetSize(8, 8);
  ASSERT_TRUE(WaitIdle(*item));
  save(WindowOf(item));
  // The one message is still that of the first save; the second has added none.
  EXPECT_EQ(errors_.size(), 1u);
  // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the start at index
  // 1.
  EXPECT_EQ(contents().substr(1, 3), "PNG");
  std::filesystem::remove_all(folder);
}

TEST_F(ItemControlTest, LoadTextureLoadsTheChosenPictureKeepingTheFormat) {
  auto* source = AddItem<TTestItem>(100, 100);
  source->SetFormat(tfRGBA8ub4);
  source->SetSize(12, 6);
  ASSERT_TRUE(WaitIdle(*source));
  const std::string fileName = ::testing::TempDir() + "load_texture_" + std::to_string(getpid()) + ".png";
  {
    // The stream lives in a block of its own, so the file is closed and complete before the menu
    // command opens it.
    TFileStream stream(fileName, fmCreate);
    source->SaveToStream(stream, ftPNG);
  }
  auto* texture = AddItem<TTextureItem>(300, 100);
  // Taken before the load, as the value the texture must still have once the picture's pixels and
  // size have been read in.
  const TglBitmapFormat format = texture->GetFormat();
  TItemControl* window = WindowOf(texture);
  script_.AnswerFile(fileName);
  TMenuDriver::OpenContextMenu(D::Find<TPaintBox>(*window, "PreviewPB"));
  TMenuDriver::ChoosePopup(D::Find<TPopupMenu>(*window, "MainPM"), "&Load Texture");
  ASSERT_TRUE(WaitIdle(*texture));
  EXPECT_EQ(texture->GetWidth(), 12);
  EXPECT_EQ(texture->GetFormat(), format);
  // The size is asserted first because the next line reads element 0; it also shows that loading
  // asks for the file and nothing else.
  ASSERT_EQ(script_.Questions().size(), 1u);
  EXPECT_EQ(script_.Questions()[0].Kind, TDialogKind::dkFile);
  std::remove(fileName.c_str());
}

}  // namespace
}  // namespace tsq::test
