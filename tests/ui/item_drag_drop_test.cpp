// Linking items by dragging one node window's preview onto another, the "Select Source" dialog
// it asks, and the arrows the canvas then draws.
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>

#include "foundation/exceptions.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/drag_manager.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/radio_group.h"
#include "kit/speed_button.h"
#include "tests/support/kit/frame_inside.h"
#include "tests/ui/node_window_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// Copies the strings out of the control into a plain vector, so that they can still be compared
// after the dialog is closed. An empty list gives an empty vector.
std::vector<std::string> LinesOf(const TStrings& strings) {
  std::vector<std::string> lines;
  for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings[i]);
  return lines;
}

class ItemDragDropTest : public NodeWindowTest {
protected:
  static TPaintBox& Preview(TItemControl* window) { return D::Find<TPaintBox>(*window, "PreviewPB"); }

  // Drags from's preview over to's and answers whether to's window would take it; the drag is
  // then let go over the empty canvas, so that nothing is dropped.
  bool Accepts(TItemControl* from, TItemControl* to) {
    // The three drag manager answers are read while the button is still down. Active() alone would
    // only say that a drag has begun; the target must also be this very preview, so that an
    // acceptance by another control does not count for the case.
    D::MouseDown(Preview(from), 50, 30);
    D::MouseMove(Preview(to), 40, 30);
    const bool accepted = DragManager().Active() && DragManager().Target() == &Preview(to) && DragManager().Accepted();
    // The pointer leaves the preview before the button goes up. Letting go over an accepting
    // preview would open the source dialog, and the callers have registered no answer for it.
    D::MouseMove(*canvas_, 600, 450);
    D::MouseUp(*canvas_, 600, 450);
    return accepted;
  }

  // Answers the source dialog once it is shown modally: what it showed, then a choice.
  void AnswerSourceDialog(std::function<void(TSelectSourceForm&)> answer) {
    // The answer is registered ahead of the drop that opens the dialog. The assertion returns from
    // this lambda only, so with another form on screen the test's own answer is not run. The
    // tests' answers capture their locals by reference, so the drop must happen while those are in
    // scope.
    script_.AnswerForm([answer = std::move(answer)](TForm& form) {
      ASSERT_EQ(&form, SelectSourceForm);
      answer(*SelectSourceForm);
    });
  }

  // Runs the whole gesture from press to release. The tests read what their answer stored right
  // after this call, so AnswerSourceDialog must come first.
  void Drop(TItemControl* from, TItemControl* to) { D::DragAndDrop(Preview(from), Preview(to)); }
};

TEST_F(ItemDragDropTest, WhileDraggingOnlyConsumersThatMakeNoCycleAccept) {
  auto* texture = AddItem<TTextureItem>(80, 80);
  auto* a = AddItem<TOneSlotItem>(240, 80);
  auto* b = AddItem<TOneSlotItem>(400, 80);
  auto* view = AddItem<TViewItem>(240, 300);
  // This link gives the cycle cases their meaning: dragging b onto a would close the ring a, b, a,
  // while dragging a onto b only repeats a link that exists and stays allowed.
  b->SetSource(0, a);  // a feeds b
  TItemControl* textureWindow = WindowOf(texture);
  TItemControl* aWindow = WindowOf(a);
  TItemControl* bWindow = WindowOf(b);
  TItemControl* viewWindow = WindowOf(view);
  struct TCase {
    const char* what;
    TItemControl* from;
    TItemControl* to;
    bool accepted;
  } const cases[] = {
      {"onto itself", aWindow, aWindow, false},
      {"onto a texture item, which takes no sources", aWindow, textureWindow, false},
      {"onto an item it feeds", bWindow, aWindow, false},
      {"onto the item it feeds already", aWindow, bWindow, true},
      {"a texture onto a consumer", textureWindow, aWindow, true},
      {"onto a 3D view, which needs no cycle test", bWindow, viewWindow, true},
  };
  // Each call ends its own drag, so the cases do not depend on one another, and the case's text
  // names the one that failed.
  for (const TCase& c : cases) EXPECT_EQ(Accepts(c.from, c.to), c.accepted) << c.what;
  // The one-slot item took the texture in the table above, so a refusal here comes from the
  // dragged side: the drag does not even start.
  D::MouseDown(Preview(viewWindow), 50, 30);
  D::MouseMove(Preview(aWindow), 40, 30);
  EXPECT_FALSE(DragManager().Active()) << "a 3D view is no 2D item and cannot be dragged";
  D::MouseUp(Preview(aWindow), 40, 30);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ItemDragDropTest, ADropAsksForTheSlotEvenWithOneAndTheCanvasDrawsTheArrow) {
  auto* texture = AddItem<TTextureItem>(400, 300);
  auto* filter = AddItem<TOneSlotItem>(100, 300);
  TItemControl* textureWindow = WindowOf(texture);
  TItemControl* filterWindow = WindowOf(filter);
  std::vector<std::string> lines;
  // The form reports -1 when there is no slot to choose, so -2 tells an answer that never ran from
  // one that found nothing selected.
  int selected = -2;
  // Lines and selection are read before the click on OK, since that click ends the dialog.
  AnswerSourceDialog([&](TSelectSourceForm& form) {
    auto& group = D::Find<TRadioGroup>(form, "SourceRBG");
    lines = LinesOf(group.Items());
    selected = form.SelectedIndex();
    D::Click(D::Find<TButton>(form, "OkBt"));
  });
  Drop(textureWindow, filterWindow);
  EXPECT_EQ(lines, (std::vector<std::string>{"Source 1: [empty]"}));
  EXPECT_EQ(selected, 0) << "the one slot is chosen to begin with";
  EXPECT_EQ(filter->GetSource(0), texture);

  // The arrow from the consumer (left) to its source: black at the consumer's end, fading out.
  // A lies at (160, 300), B at (340, 300): half way the grey is 128.
  auto& canvasWindow = *main_;
  // 250 is the middle of the two ends, (160 + 340) / 2, and 164 lies four pixels in from the
  // consumer's end. Both pixels are tested in one predicate, so they have to be right together.
  EXPECT_TRUE(PixelsShow(*main_, [&] {
    return PixelOf(canvasWindow, 250, 300) == RGBToColor(128, 128, 128) && PixelOf(canvasWindow, 164, 300) == clBlack;
  })) << "the canvas does not show the arrow";
  // Ten pixels below the line the grey must be absent; otherwise a filled area would pass for an
  // arrow.
  EXPECT_NE(PixelOf(canvasWindow, 250, 310), RGBToColor(128, 128, 128));

  // Closing the window deletes its item, so neither texture nor textureWindow may be used after
  // this click.
  D::Click(D::Find<TSpeedButton>(*textureWindow, "CloseSpdBt"));
  EXPECT_EQ(filter->GetSource(0), nullptr) << "a deleted source leaves its slot";
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 250, 300) != RGBToColor(128, 128, 128); }))
      << "the arrow stayed after its source went";
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The user drags a consumer's window by its caption bar over its source, a little below and right
// of it: the arrow between them goes, and no line runs off beyond the windows (up and left,
// where the shortened ends, having passed each other, used to point).
TEST_F(ItemDragDropTest, AConsumerMovedOverItsSourceDrawsNoLineBeyondTheWindows) {
  auto* texture = AddItem<TTextureItem>(200, 200);
  auto* filter = AddItem<TOneSlotItem>(450, 200);
  // The link is made directly, without a drop, so no dialog answer is needed here.
  filter->SetSource(0, texture);
  WindowOf(texture);
  TItemControl* filterWindow = WindowOf(filter);
  auto& canvasWindow = *main_;
  // The background is sampled at a spot away from both windows and the arrow, so the later checks
  // compare with the colour really drawn and not with a fixed one.
  const TColor background = PixelOf(canvasWindow, 20, 420);
  // A lies at (390, 200), B at (260, 200).
  ASSERT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 325, 200) != background; }))
      << "the canvas does not show the arrow";

  auto& bar = D::Find<TPanel>(*filterWindow, "CaptionPan");
  // The bar is dragged by (-240, +5), which takes the item from (450, 200) to (210, 205), that is
  // 10 right of and 5 below the texture at (200, 200).
  D::MouseDown(bar, 30, 10);
  D::MouseMove(bar, 30 - 240, 10 + 5);
  D::MouseUp(bar, 30 - 240, 10 + 5);
  ASSERT_EQ(filter->Position(), (TItemPosition{210, 205}));
  // Scans the area up and left of both windows in five columns, x = 60 to 140 in steps of 20.
  // Every y from 110 to 180 is read, because a slanting line crosses a column at a height not
  // known beforehand.
  const auto nothingBeyond = [&] {
    for (int x = 60; x <= 140; x += 20)
      for (int y = 110; y <= 180; ++y)
        if (PixelOf(canvasWindow, x, y) != background) return false;
    return true;
  };
  // The middle of the old arrow, x = (390 + 260) / 2 = 325, must be background again. The
  // assertion before the move showed that something was drawn there, so this cannot pass merely
  // because no arrow ever appeared.
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 325, 200) == background && nothingBeyond(); }))
      << "a line runs beyond the windows";
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ItemDragDropTest, TheDialogListsWhatEachSlotHoldsAndAbortChangesNothing) {
  auto* texture = AddItem<TTextureItem>(100, 100);
  auto* other = AddItem<TTestItem>(100, 300);
  auto* blend = AddItem<TTwoSlotItem>(400, 200);
  // With the first slot filled and the second empty, one dialog shows both kinds of line.
  blend->SetSource(0, other);
  TItemControl* textureWindow = WindowOf(texture);
  TItemControl* blendWindow = WindowOf(blend);
  std::vector<std::string> lines;
  AnswerSourceDialog([&](TSelectSourceForm& form) {
    lines = LinesOf(D::Find<TRadioGroup>(form, "SourceRBG").Items());
    D::Click(D::Find<TButton>(form, "AbortBt"));
  });
  Drop(textureWindow, blendWindow);
  EXPECT_EQ(lines, (std::vector<std::string>{"Source 1: " + other->Caption() + " (Test; empty)", "Source 2: [empty]"}));
  // The abort comes after the drop was accepted, so these two checks show that nothing is linked
  // until the dialog is confirmed.
  EXPECT_EQ(blend->GetSource(0), other);
  EXPECT_EQ(blend->GetSource(1), nullptr);

  AnswerSourceDialog([&](TSelectSourceForm& form) {
    D::ChooseRadio(D::Find<TRadioGroup>(form, "SourceRBG"), 1);
    EXPECT_EQ(form.SelectedIndex(), 1);
    D::Click(D::Find<TButton>(form, "OkBt"));
  });
  Drop(textureWindow, blendWindow);
  EXPECT_EQ(blend->GetSource(0), other);
  EXPECT_EQ(blend->GetSource(1), texture);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Each slot's line as GTK draws it, with its focus rectangle: as tall as GTK asks, inside the
// group's frame below its caption, and the frame above the buttons.
TEST_F(ItemDragDropTest, EverySlotLineLiesWholeInsideTheFrameBelowItsCaption) {
  TItemControl* textureWindow = WindowOf(AddItem<TTextureItem>(100, 100));
  TItemControl* oneSlot = WindowOf(AddItem<TOneSlotItem>(300, 100));
  TItemControl* twoSlots = WindowOf(AddItem<TTwoSlotItem>(500, 100));
  for (TItemControl* consumer : {oneSlot, twoSlots}) {
    // The list starts with an entry that the answer clears first. Without it, a dialog that never
    // opened would leave an empty list and pass.
    std::vector<std::string> misplaced{"the dialog never showed"};
    AnswerSourceDialog([&](TSelectSourceForm& form) {
      misplaced.clear();
      auto& group = D::Find<TRadioGroup>(form, "SourceRBG");
      // The group's widget carries its frame as object data under this key. The lines are measured
      // against that frame and not against the group as a whole.
      auto* frame = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(group.Handle()), "tsq-frame"));
      const GdkRectangle inside = InsideFrameBelowCaption(frame);
      for (int i = 0; i < group.Items().Count(); ++i) {
        GtkWidget* line = group.LineWidget(i);
        GtkRequisition asked{};
        // The requested height is compared with the height the line was really given. A line can
        // lie inside the frame and still be cut off, so both conditions are needed. The measuring
        // happens while the dialog is shown, when the widgets have their places.
        gtk_widget_size_request(line, &asked);
        const GdkRectangle place = PlaceWithin(line, frame);
        if (!Contains(inside, place) || place.height < asked.height) misplaced.push_back(group.Items()[i]);
      }
      const GdkRectangle groupPlace = PlaceWithin(group.Handle(), form.Handle());
      const GdkRectangle buttons = PlaceWithin(D::Find<TPanel>(form, "ButtonPanel").Handle(), form.Handle());
      // Both rectangles are relative to the form, so their y values can be compared. Touching is
      // allowed: a group ending at y = 90 passes with buttons at 90 and fails with buttons at 89.
      if (groupPlace.y + groupPlace.height > buttons.y) misplaced.push_back("the frame reaches into the buttons");
      D::Click(D::Find<TButton>(form, "AbortBt"));
    });
    Drop(textureWindow, consumer);
    EXPECT_EQ(misplaced, std::vector<std::string>{}) << consumer->Item()->Caption();
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ItemDragDropTest, OKWithoutASlotToChooseIsAnErrorThatChangesNothing) {
  TItemControl* textureWindow = WindowOf(AddItem<TTextureItem>(100, 100));
  TItemControl* slotless = WindowOf(AddItem<TTestItem>(300, 100));
  AnswerSourceDialog([&](TSelectSourceForm& form) { D::Click(D::Find<TButton>(form, "OkBt")); });
  Drop(textureWindow, slotless);
  // With no slots the selected index is -1 and the highest valid index is also -1, hence the range
  // (0:-1). The whole list is compared, so the error must be reported exactly once.
  EXPECT_EQ(errors_, (std::vector<std::string>{"index (-1) out of range (0:-1)"}));
}

TEST_F(ItemDragDropTest, TheDialogRefusesNoConsumerAndShowsNoLinesForNoSlots) {
  // No answer is registered for this call: the exception has to come before the form is shown.
  EXPECT_THROW(SelectSourceForm->ShowForConsumer(nullptr), EArgumentNil);
  TTestItem* none = AddItem<TTestItem>(100, 100);
  AnswerSourceDialog([&](TSelectSourceForm& form) { D::Click(D::Find<TButton>(form, "AbortBt")); });
  // The form is called directly, without a drag. Its modal result is handed back, and the selected
  // index can still be read after it has closed.
  EXPECT_EQ(SelectSourceForm->ShowForConsumer(none), mrAbort);
  EXPECT_EQ(SelectSourceForm->SelectedIndex(), -1);
  EXPECT_EQ(SelectSourceForm->Caption(), "Select Source");
}

}  // namespace
}  // namespace tsq::test
