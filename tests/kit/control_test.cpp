/*
 * Checks the base control against real GTK widgets: when handles are made, how sizes, clicks and
 * keys arrive, how children are laid out, and what happens to a child when its parent goes. The
 * fixture builds a hidden form with one panel in it, and a test shows them when it needs live
 * widgets. GTK delivers its events through the main loop, so tests act first, then wait with
 * ProcessUntil for the effect, and compare values after that. The layout results, by contrast, can
 * mostly be read straight after the call.
 */
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <utility>

#include "foundation/exceptions.h"
#include "kit/form.h"
#include "kit_test_support.h"

namespace tsq::test {
namespace {

class ControlTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(40, 50, 300, 200);
    // The constructor argument makes the form the owner, which frees the panel. SetParent is a
    // separate step that decides where it is shown.
    panel_ = new TControl(form_.get());
    panel_->SetBounds(10, 20, 120, 80);
    panel_->SetParent(form_.get());
  }

  // A failed ASSERT leaves just this helper, so the calling test would carry on with a panel that
  // is not mapped.
  void ShowAndWaitMapped() {
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(panel_->Handle()); })) << "the panel was never mapped";
  }

  std::unique_ptr<TForm> form_;
  TControl* panel_ = nullptr;  // owned by the form
};

TEST_F(ControlTest, HandleIsMadeOnDemandWithTheParentsAndPlacedAtItsBounds) {
  EXPECT_FALSE(form_->HandleAllocated());
  EXPECT_FALSE(panel_->HandleAllocated());
  // Realizing the child needs a parent widget to sit in, so the form's handle comes into being as
  // well, though nobody asked for it directly.
  panel_->RealizeHandle();
  EXPECT_TRUE(form_->HandleAllocated());
  EXPECT_TRUE(gtk_widget_get_realized(panel_->Handle()));
  EXPECT_FALSE(gtk_widget_get_visible(form_->Handle())) << "a form stays hidden until shown";
  // The allocation is settled by GTK once the form is shown, so it is read after the panel is
  // mapped.
  ShowAndWaitMapped();
  GtkAllocation allocation;
  gtk_widget_get_allocation(panel_->Handle(), &allocation);
  EXPECT_EQ(allocation.x, 10);
  EXPECT_EQ(allocation.y, 20);
  EXPECT_EQ(allocation.width, 120);
  EXPECT_EQ(allocation.height, 80);
}

TEST_F(ControlTest, SizeAllocateReachesOnResizeWithTheNewSize) {
  std::vector<std::pair<int, int>> sizes;
  panel_->SetOnResize([&](TComponent* sender) {
    EXPECT_EQ(sender, panel_);
    sizes.emplace_back(panel_->Width(), panel_->Height());
  });
  ShowAndWaitMapped();
  // The wait also guarantees one entry in sizes, without which the calls of back() below would be
  // undefined.
  ASSERT_TRUE(ProcessUntil([&] { return !sizes.empty(); })) << "no OnResize after showing";
  EXPECT_EQ(sizes.back(), std::make_pair(120, 80));

  panel_->SetBounds(10, 20, 150, 60);
  // Looks at the last entry and not at the count, since GTK may allocate a size more than once on
  // the way.
  ASSERT_TRUE(ProcessUntil([&] { return sizes.back() == std::make_pair(150, 60); })) << "no OnResize after SetBounds";
  EXPECT_EQ(panel_->ClientWidth(), 150);
  EXPECT_EQ(panel_->ClientHeight(), 60);
}

TEST_F(ControlTest, ClickReachesMouseDownUpAndClickInClientCoordinates) {
  // One mouse event as the handler received it, kept so that it can be checked after the event
  // loop has run.
  struct Press {
    TMouseButton button;
    TShiftState shift;
    int x, y;
  };
  std::vector<Press> downs, ups;
  int clicks = 0;
  panel_->SetOnMouseDown([&](TComponent*, TMouseButton b, TShiftState s, int x, int y) { downs.push_back({b, s, x, y}); });
  panel_->SetOnMouseUp([&](TComponent*, TMouseButton b, TShiftState s, int x, int y) { ups.push_back({b, s, x, y}); });
  panel_->SetOnClick([&](TComponent*) { ++clicks; });
  // Counts presses that arrive at the parent, to show that the panel's click stops at the panel.
  int formDowns = 0;
  form_->SetOnMouseDown([&](TComponent*, TMouseButton, TShiftState, int, int) { ++formDowns; });
  ShowAndWaitMapped();

  // OnClick is the last of the three events waited for, so the press and the release are already
  // recorded when the wait ends.
  SendClick(*panel_, 7, 9);
  ASSERT_TRUE(ProcessUntil([&] { return clicks == 1; })) << "the click never arrived";
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].button, TMouseButton::mbLeft);
  EXPECT_TRUE(downs[0].shift.Contains(TShiftStateEnum::ssLeft));
  EXPECT_EQ(downs[0].x, 7);
  EXPECT_EQ(downs[0].y, 9);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].x, 7);
  EXPECT_EQ(formDowns, 0) << "the panel's click must not reach its parent";

  // The last argument is the mouse button: 3 arrives as mbRight, while the call without it above
  // arrived as mbLeft.
  SendClick(*panel_, 3, 4, 3);
  ASSERT_TRUE(ProcessUntil([&] { return downs.size() == 2; })) << "the right click never arrived";
  EXPECT_EQ(downs[1].button, TMouseButton::mbRight);
  EXPECT_EQ(clicks, 1) << "only the left button clicks";

  // The point 200, 150 lies outside the panel, which covers 10 to 130 across and 20 to 100 down,
  // so the form gets this press itself.
  SendClick(*form_, 200, 150);
  ASSERT_TRUE(ProcessUntil([&] { return formDowns == 1; })) << "the form's own click never arrived";
}

TEST_F(ControlTest, KeysReachTheFocusedControlFirstAndTheFormOtherwise) {
  std::vector<uint32_t> panelKeys, formKeys;
  std::string typed;
  panel_->SetOnKeyDown([&](TComponent*, uint32_t& key, TShiftState) {
    // Records the key before it is set to 0, so the panel's list holds Escape even though the
    // form's does not.
    panelKeys.push_back(key);
    if (key == GDK_Escape) key = 0;  // swallowed: the form must not see it
  });
  panel_->SetOnKeyPress([&](TComponent*, char& key) { typed += key; });
  form_->SetOnKeyDown([&](TComponent*, uint32_t& key, TShiftState) { formKeys.push_back(key); });
  ShowAndWaitMapped();

  // The panel has no focus yet, so the key sent by way of it goes to the form alone.
  SendKey(*panel_, GDK_a);
  ASSERT_TRUE(ProcessUntil([&] { return !formKeys.empty(); })) << "the key never reached the form";
  EXPECT_TRUE(panelKeys.empty()) << "a control without focus gets no keys";
  EXPECT_EQ(formKeys[0], static_cast<uint32_t>(GDK_a));

  panel_->SetCanFocus(true);
  panel_->SetFocus();
  SendKey(*panel_, GDK_b);
  SendKey(*panel_, GDK_Escape);
  ASSERT_TRUE(ProcessUntil([&] { return panelKeys.size() == 2; })) << "the keys never reached the focused panel";
  EXPECT_EQ(panelKeys[0], static_cast<uint32_t>(GDK_b));
  // Escape set to 0 in OnKeyDown also yields no OnKeyPress, which leaves the b as the one typed
  // character.
  EXPECT_EQ(typed, "b");
  ASSERT_TRUE(ProcessUntil([&] { return formKeys.size() == 2; }));
  EXPECT_EQ(formKeys[1], static_cast<uint32_t>(GDK_b)) << "an unhandled key goes on to the form, Escape does not";
}

TEST_F(ControlTest, AlignedChildrenFillTheClientAreaAndAnchoredOnesFollowItsEdges) {
  // Makes a child at 0, 0 whose size matters just where its alignment leaves it free: a top child
  // keeps its height of 26 and loses its width of 10.
  auto child = [&](TAlign align, int width, int height) {
    auto* control = new TControl(form_.get());
    control->SetBounds(0, 0, width, height);
    control->SetAlign(align);
    control->SetParent(form_.get());
    return control;
  };
  TControl* top = child(TAlign::alTop, 10, 26);
  TControl* bottom = child(TAlign::alBottom, 10, 40);
  TControl* left = child(TAlign::alLeft, 30, 10);
  TControl* rest = child(TAlign::alClient, 1, 1);
  auto* corner = new TControl(form_.get());
  corner->SetBounds(250, 150, 40, 30);  // 10 from the right, 20 from the bottom
  corner->SetParent(form_.get());
  corner->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
  auto* stretched = new TControl(form_.get());
  stretched->SetBounds(5, 100, 280, 10);  // 15 from the right
  stretched->SetParent(form_.get());
  stretched->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});

  using Bounds = std::array<int, 4>;
  auto bounds = [](TControl* c) { return Bounds{c->Left(), c->Top(), c->Width(), c->Height()}; };
  // Top and bottom take the full width first. That leaves the rows from 26 to 160, so left and
  // rest are 134 high, and rest gets the 270 columns beside left.
  EXPECT_EQ(bounds(top), (Bounds{0, 0, 300, 26}));
  EXPECT_EQ(bounds(bottom), (Bounds{0, 160, 300, 40}));
  EXPECT_EQ(bounds(left), (Bounds{0, 26, 30, 134}));
  EXPECT_EQ(bounds(rest), (Bounds{30, 26, 270, 134}));

  form_->Show();
  // Both sides grow by 100. The corner control moves by that much and keeps its size, while the
  // stretched one keeps its place and grows from 280 to 380.
  form_->SetBounds(40, 50, 400, 300);
  ASSERT_TRUE(ProcessUntil([&] { return form_->ClientWidth() == 400 && rest->Width() == 370; }))
      << "the layout did not follow the new size";
  EXPECT_EQ(bounds(bottom), (Bounds{0, 260, 400, 40}));
  EXPECT_EQ(bounds(rest), (Bounds{30, 26, 370, 234}));
  EXPECT_EQ(bounds(corner), (Bounds{350, 250, 40, 30}));
  EXPECT_EQ(bounds(stretched), (Bounds{5, 100, 380, 10}));
  GtkAllocation allocation;
  // The control's own bounds are ahead of the widget's: GTK hands out the new allocation later, in
  // the event loop.
  ASSERT_TRUE(ProcessUntil([&] {
    gtk_widget_get_allocation(rest->Handle(), &allocation);
    return allocation.width == 370;
  })) << "the widget did not get the laid-out size";

  // The 26 rows of the hidden control are given back, so rest starts at 0 and is 300 - 40 = 260
  // high.
  top->SetVisible(false);
  EXPECT_EQ(bounds(rest), (Bounds{30, 0, 370, 260})) << "a hidden control takes no room";
}

// A child whose bounds handler raises once; the layout after it must still run.
class TFailingBoundsControl : public TControl {
public:
  using TControl::TControl;
  bool fail = false;

protected:
  void BoundsChanged() override {
    // Clears the flag before raising, so the handler fails once and the next layout passes.
    if (!std::exchange(fail, false)) return;
    throw Exception("bounds handler failed");
  }
};

TEST_F(ControlTest, ALayoutWhoseBoundsHandlerRaisedDoesNotStopTheNextLayout) {
  TControl parent;
  parent.SetBounds(0, 0, 100, 100);
  auto* child = new TFailingBoundsControl(&parent);
  child->SetBounds(0, 0, 10, 20);
  child->SetAlign(TAlign::alTop);
  child->SetParent(&parent);
  ASSERT_EQ(child->Width(), 100);
  child->fail = true;
  // The exception from the child's handler comes out through the parent's SetBounds, in the middle
  // of its layout.
  EXPECT_THROW(parent.SetBounds(0, 0, 200, 100), Exception);
  // The width has to differ from both earlier ones. With 200 again, the child's width would not
  // prove that a new layout ran.
  parent.SetBounds(0, 0, 300, 100);
  EXPECT_EQ(child->Width(), 300) << "the parent still thinks it is laying out";
}

TEST_F(ControlTest, FreeingAParentLeavesItsChildrenUsable) {
  auto parent = std::make_unique<TControl>();
  // Has no owner and lives on the stack, so freeing the parent must detach it and not free it.
  TControl child;
  child.SetParent(parent.get());
  child.SetParent(panel_);
  EXPECT_EQ(parent->ControlCount(), 0);
  ShowAndWaitMapped();
  // The child now has a widget that was shown under the panel. It moves back to the parent, which
  // is then placed in the panel and freed with the child still inside.
  child.SetParent(parent.get());
  parent->SetParent(panel_);
  parent.reset();
  EXPECT_EQ(child.Parent(), nullptr);
  child.SetParent(panel_);
  EXPECT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(child.Handle()); }));
  // The panel lives until the fixture is torn down, longer than this local child, so the child is
  // taken out first.
  child.SetParent(nullptr);
}

}  // namespace
}  // namespace tsq::test
