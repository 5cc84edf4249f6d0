/*
 * Sends clicks, wheel turns, keys and pointer moves through the input driver and checks what the
 * controls' handlers receive. The fixture builds a form with one panel inside another but does not
 * show it. A test that sends input sets its handlers, calls ShowForm so that the windows exist and
 * are mapped, and then compares what the handlers recorded in its local variables. The lookup test
 * works on components of its own and shows nothing.
 */
#include "tests/support/kit/input_driver.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>

#include "kit/form.h"
#include "kit_test_support.h"

namespace tsq::test {
namespace {

// The inner panel covers x 20 to 80 and y 30 to 70 of the outer one, so a point such as (150, 100)
// hits the outer panel alone.
class InputDriverTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it is asked for here before any
    // widget is made.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetName("DriverForm");
    form_->SetBounds(60, 40, 300, 200);
    panel_ = AddControl(form_.get(), "OuterPanel", 10, 10, 200, 150);
    inner_ = AddControl(form_.get(), "InnerPanel", 20, 30, 60, 40);
    // AddControl puts each control on the form; with this new parent the inner panel's (20, 30)
    // counts from the outer panel's corner.
    inner_->SetParent(panel_);
  }

  // The control goes to its owner, so callers keep plain pointers and do not delete them.
  TControl* AddControl(TComponent* owner, const std::string& name, int x, int y, int w, int h) {
    auto* control = new TControl(owner);
    control->SetName(name);
    control->SetBounds(x, y, w, h);
    control->SetParent(form_.get());
    return control;
  }

  void ShowForm() {
    form_->Show();
    // Waits for the innermost control, as input sent to a window not yet mapped would not reach
    // it.
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(inner_->Handle()); }));
  }

  std::unique_ptr<TForm> form_;
  TControl* panel_ = nullptr;
  TControl* inner_ = nullptr;
};

TEST_F(InputDriverTest, FindsComponentsByStoredNameAtAnyDepthAndNamesWhatIsMissing) {
  TComponent application;
  auto* owned = new TForm(&application);
  owned->SetName("SomeForm");
  // It gets an owner but no parent, so the search has to follow ownership from the root, through
  // the form, to find it.
  auto* deep = new TControl(owned);
  deep->SetName("DeepControl");
  EXPECT_EQ(&TInputDriver::Find<TControl>(application, "DeepControl"), deep);
  EXPECT_EQ(&TInputDriver::Find<TForm>(application, "SomeForm"), owned);
  try {
    TInputDriver::Find<TControl>(application, "Missing");
    FAIL() << "EInputDriver expected";
  } catch (const EInputDriver& e) {
    EXPECT_NE(e.Message().find("\"Missing\""), std::string::npos) << e.Message();
  }
  // The name exists here but belongs to a TControl that is no TForm, which counts as not found.
  EXPECT_THROW(TInputDriver::Find<TForm>(application, "DeepControl"), EInputDriver) << "wrong class";
}

TEST_F(InputDriverTest, ClicksReachTheControlUnderThePointWithItsOwnCoordinates) {
  std::vector<std::string> clicks;
  int innerX = -1, innerY = -1;
  panel_->SetOnClick([&](TComponent*) { clicks.push_back("outer"); });
  inner_->SetOnClick([&](TComponent*) { clicks.push_back("inner"); });
  inner_->SetOnMouseDown([&](TComponent*, TMouseButton, TShiftState, int x, int y) {
    innerX = x;
    innerY = y;
  });
  ShowForm();
  TInputDriver::ClickAt(*inner_, 5, 7);
  TInputDriver::ClickAt(*panel_, 150, 100);
  // Two entries for two clicks: a click on the inner panel is not passed on to the outer one as
  // well.
  EXPECT_EQ(clicks, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_EQ(innerX, 5);
  EXPECT_EQ(innerY, 7);
  // A click on the outer panel where the inner one lies hits the inner one, as for a user.
  TInputDriver::ClickAt(*panel_, 25, 35);
  // (25, 35) of the outer panel is (5, 5) of the inner one: 25 - 20 and 35 - 30.
  EXPECT_EQ(clicks.back(), "inner");

  form_->Hide();
  // Lets the hiding take effect before the driver is asked to click.
  TInputDriver::ProcessEvents();
  EXPECT_THROW(TInputDriver::Click(*inner_), EInputDriver) << "a hidden control cannot be clicked";
}

// A control that the window shows only once it has grown: the click right after the program
// resized the window reaches it, not whatever lay under its place before.
TEST_F(InputDriverTest, AClickRightAfterTheWindowGrewReachesTheControlAtItsNewPlace) {
  // Its top at 260 lies below the form's height of 200; at 320 it fits, as it ends at 290.
  TControl* below = AddControl(form_.get(), "BelowPanel", 10, 260, 100, 30);
  int clicks = 0;
  below->SetOnClick([&](TComponent*) { ++clicks; });
  ShowForm();
  form_->SetBounds(form_->Left(), form_->Top(), 300, 320);
  // No events are processed between the resize and this call, so the driver itself has to cope
  // with a layout still under way.
  TInputDriver::Click(*below);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputDriverTest, DoubleClickAndWheelArriveAsTheUserMakesThem) {
  int doubles = 0, clicks = 0;
  std::vector<int> wheel;
  panel_->SetOnDblClick([&](TComponent*) { ++doubles; });
  panel_->SetOnClick([&](TComponent*) { ++clicks; });
  panel_->SetOnMouseWheel([&](TComponent*, TShiftState, int delta, TPoint, bool& handled) {
    wheel.push_back(delta);
    handled = true;
  });
  ShowForm();
  TInputDriver::DoubleClickAt(*panel_, 150, 100);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(clicks, 2) << "each release of the double click is a click, as GDK reports them";
  TInputDriver::Wheel(*panel_, 150, 100, true);
  TInputDriver::Wheel(*panel_, 150, 100, false);
  // True turns the wheel up and arrives as 120, false turns it down and arrives as -120.
  EXPECT_EQ(wheel, (std::vector<int>{120, -120}));
}

TEST_F(InputDriverTest, TypedKeysReachTheFocusedControlWithTheirModifiers) {
  std::string typed;
  std::vector<std::pair<uint32_t, bool>> downs;
  // A plain TControl takes part in keyboard input only once it may have the focus.
  inner_->SetCanFocus(true);
  inner_->SetOnKeyPress([&](TComponent*, char& key) { typed += key; });
  inner_->SetOnKeyDown([&](TComponent*, uint32_t& key, TShiftState shift) {
    downs.emplace_back(key, shift.Contains(TShiftStateEnum::ssCtrl));
  });
  ShowForm();
  TInputDriver::Type(*inner_, "Ab1,");
  EXPECT_EQ(typed, "Ab1,");
  TInputDriver::PressKey(*inner_, GDK_s, {TShiftStateEnum::ssCtrl});
  ASSERT_FALSE(downs.empty());
  // The four typed characters have also filled this list, so only its last entry belongs to
  // Ctrl+S.
  EXPECT_EQ(downs.back(), std::make_pair(uint32_t{GDK_s}, true));
  EXPECT_EQ(typed, "Ab1,") << "a key with Ctrl types nothing";
}

TEST_F(InputDriverTest, MouseEnterAndLeaveFollowThePointer) {
  std::vector<std::string> crossings;
  inner_->SetOnMouseEnter([&](TComponent*) { crossings.push_back("enter inner"); });
  inner_->SetOnMouseLeave([&](TComponent*) { crossings.push_back("leave inner"); });
  ShowForm();
  TInputDriver::MouseMove(*panel_, 150, 100);
  // The first move puts the pointer at a known place outside the inner panel; crossings it may
  // have caused do not count.
  crossings.clear();
  TInputDriver::MouseMove(*inner_, 10, 10);
  // A move within the panel must not bring a second enter.
  TInputDriver::MouseMove(*inner_, 12, 10);
  TInputDriver::MouseMove(*panel_, 150, 100);
  EXPECT_EQ(crossings, (std::vector<std::string>{"enter inner", "leave inner"}));
}

}  // namespace
}  // namespace tsq::test
