// The hooks through which composite controls keep their parts in step: bounds, enabled state and
// a track bar's position, whoever changed them.
#include <memory>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/shown_color.h"
#include "kit/track_bar.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// The hooks run inside the watched classes, which know nothing of the fixture, so they log to this
// shared vector. SetUp empties it, or one test's entries would show up in the next.
std::vector<std::string> calls;

class TWatchedControl : public TControl {
public:
  using TControl::TControl;

protected:
  void BoundsChanged() override { calls.push_back("bounds " + std::to_string(Width())); }
  void EnabledChanged() override { calls.push_back(Enabled() ? "enabled" : "disabled"); }
};

class TWatchedTrackBar : public TTrackBar {
public:
  using TTrackBar::TTrackBar;

protected:
  void PositionChanged() override { calls.push_back("position " + std::to_string(Position())); }
  // Logs first and then hands on to the base class, so the bar still does its own work for a
  // change.
  void Changed() override {
    calls.push_back("changed");
    TTrackBar::Changed();
  }
};

class ControlHooksTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by itself
    // before it makes a form.
    if (IsSkipped()) return;
    calls.clear();
    form_ = std::make_unique<TForm>();
    form_->SetBounds(40, 40, 300, 200);
  }
  std::unique_ptr<TForm> form_;
};

TEST_F(ControlHooksTest, BoundsAndEnabledHooksRunOnRealChangesOnly) {
  auto* control = new TWatchedControl(form_.get());
  control->SetBounds(10, 10, 100, 20);
  control->SetBounds(10, 10, 100, 20);
  control->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
  control->SetParent(form_.get());
  // The form grows from 300 to 350 and the right edge follows, so the width goes from 100 to 150.
  form_->SetBounds(40, 40, 350, 200);  // the anchored control stretches with its parent
  control->SetEnabled(true);
  control->SetEnabled(false);
  control->SetEnabled(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"bounds 100", "bounds 150", "disabled"}));
  control->SetColor(0x123456);
  EXPECT_EQ(ShownColor(*control), TColor{0x123456}) << "a colour of its own is shown as it is";
}

TEST_F(ControlHooksTest, ATrackBarReportsEveryNewPositionAndTheUsersMovesAsChanges) {
  auto* bar = new TWatchedTrackBar(form_.get());
  bar->SetBounds(10, 10, 200, 30);
  bar->SetParent(form_.get());
  form_->Show();
  TInputDriver::ProcessEvents();
  bar->SetRange(0, 100);
  bar->SetPosition(50);
  bar->SetPosition(50);
  // Position 50 no longer fits and becomes 20. That is logged as a position but not as "changed",
  // which the expected list has just once, after the driver's move to 5.
  bar->SetMax(20);  // clamps the position
  TInputDriver::MoveTrackBar(*bar, 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"position 50", "position 20", "position 5", "changed"}));
}

}  // namespace
}  // namespace tsq::test
