// The float track bar and its attached spin edit, on a shown form driven through the input
// driver.
#include "ui/ext_float_track_bar.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>

#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/ui_form_fixtures.h"

namespace tsq::test {
namespace {

// Builds a shown form with one track bar at MaxValue 1 and records in changes_ the position the
// bar has when its OnChange fires. Tests that set values by program expect changes_ to stay empty;
// the one that acts as the user compares its whole contents, so a change fired twice would show up
// as an extra entry.
class FloatTrackBarTest : public UiFormTest {
protected:
  void SetUp() override {
    UiFormTest::SetUp();
    // When the base set-up skips the test, form_ and bar_ stay null; the test body does not run
    // then.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(30, 30, 400, 200);
    bar_ = new TExtFloatTrackBar(form_.get());
    bar_->SetName("ValueTB");
    bar_->SetBounds(10, 20, 200, 30);
    bar_->SetParent(form_.get());
    bar_->SetMaxValue(1);
    // Hooked up after the range is set, so that changes_ holds nothing from the set-up itself.
    bar_->SetOnChange([this](TComponent* sender) {
      EXPECT_EQ(sender, bar_);
      changes_.push_back(bar_->Position());
    });
    form_->Show();
    TInputDriver::ProcessEvents();
  }

  TAttachedFloatSpinEdit& Spin() { return *bar_->SpinEdit(); }

  std::unique_ptr<TForm> form_;
  TExtFloatTrackBar* bar_ = nullptr;
  std::vector<int> changes_;  // the positions OnChange saw
};

TEST_F(FloatTrackBarTest, ValuesSetByTheProgramRescaleTheTrackWithoutAChange) {
  EXPECT_EQ(bar_->Multiplier(), 1000);
  EXPECT_EQ(bar_->TickStyle(), TTickStyle::tsNone);
  EXPECT_EQ(bar_->PageSize(), 1);
  EXPECT_EQ(bar_->Max(), 1000) << "MaxValue 1 at multiplier 1000";
  struct Case {
    const char* what;
    int32_t multiplier;
    int from;  // the position before
    double value;
    int position;
  };
  // The position is the value times the multiplier, with ties going to even: 0.25 * 2 = 0.5 gives
  // 0, 0.75 * 2 = 1.5 gives 2, and 1.25 * 2 = 2.5 gives 2 as well. Each start position differs
  // from the expected one, so a SetValue that did nothing would fail.
  const Case cases[] = {
      {"a quarter", 1000, 0, 0.25, 250},
      {"one from position 1", 1000, 1, 1, 1000},
      {"a tie rounds down to even", 2, 4, 0.25, 0},
      {"a tie rounds up to even", 2, 0, 0.75, 2},
      {"a tie above two rounds to two", 2, 0, 1.25, 2},
  };
  for (const Case& c : cases) {
    bar_->SetMultiplier(c.multiplier);
    // MaxValue 2 leaves room for the largest value, 1.25, and for the start position 4, which is
    // the end of the track at multiplier 2.
    bar_->SetMaxValue(2);
    bar_->SetPosition(c.from);
    bar_->SetValue(c.value);
    EXPECT_EQ(bar_->Position(), c.position) << c.what;
    EXPECT_DOUBLE_EQ(Spin().Value(), bar_->Value()) << c.what << ": the spin edit follows the track";
  }
  EXPECT_TRUE(changes_.empty()) << "values set by the program fire no change";
}

TEST_F(FloatTrackBarTest, ANewMultiplierKeepsTheFloatsAndTheSpinEditsStep) {
  bar_->SetMinValue(-0.5);
  bar_->SetValue(0.25);
  struct Case {
    int32_t multiplier;
    int min, max, position, decimals;
    double increment;
  };
  // The rows run in order on one bar, so the ignored 0 must leave the results of the 100 before
  // it. With bounds -0.5 and 1, multiplier 100 gives -50 to 100, two decimals and a step of 1/100.
  const Case cases[] = {
      {100, -50, 100, 25, 2, 0.01},
      {0, -50, 100, 25, 2, 0.01},  // ignored
      {1000, -500, 1000, 250, 3, 0.001},
      {1, -0, 1, 0, 0, 1},  // the floats are rounded to whole positions
  };
  for (const Case& c : cases) {
    bar_->SetMultiplier(c.multiplier);
    EXPECT_EQ(bar_->Min(), c.min) << c.multiplier;
    EXPECT_EQ(bar_->Max(), c.max) << c.multiplier;
    EXPECT_EQ(bar_->Position(), c.position) << c.multiplier;
    EXPECT_EQ(Spin().DecimalPlaces(), c.decimals) << c.multiplier;
    EXPECT_DOUBLE_EQ(Spin().Increment(), c.increment) << c.multiplier;
  }
  // Checked after multiplier 1, where the track's own Min has been rounded to 0: the rounding must
  // not reach the float range.
  EXPECT_DOUBLE_EQ(Spin().MinValue(), -0.5) << "the spin edit keeps the float range";
  EXPECT_DOUBLE_EQ(Spin().MaxValue(), 1);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(FloatTrackBarTest, TheUsersMovesAndTypingFireOneChangeEach) {
  TInputDriver::MoveTrackBar(*bar_, 300);
  EXPECT_EQ(changes_, std::vector<int>{300});
  EXPECT_DOUBLE_EQ(bar_->Value(), 0.3);
  EXPECT_EQ(Spin().Text(), "0.300");

  TInputDriver::Focus(*bar_);
  TInputDriver::PressKey(*bar_, GDK_Right);
  EXPECT_EQ(changes_, (std::vector<int>{300, 301})) << "an arrow key moves by one position";
  EXPECT_EQ(Spin().Text(), "0.301");

  TInputDriver::Focus(Spin());
  // Five presses, one for each character of "0.301".
  for (int i = 0; i < 5; ++i) TInputDriver::PressKey(Spin(), GDK_BackSpace);
  TInputDriver::Type(Spin(), "0.75");
  TInputDriver::PressKey(Spin(), GDK_Return);
  // Only 750 is added, so no partly typed number such as 0.7 may have reached OnChange.
  EXPECT_EQ(changes_, (std::vector<int>{300, 301, 750})) << "typing fires the track bar's change once";
  EXPECT_EQ(bar_->Position(), 750);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(FloatTrackBarTest, TheSpinEditStaysBesideTheTrackBarAndFollowsItsState) {
  TAttachedFloatSpinEdit& spin = Spin();
  EXPECT_EQ(spin.Parent(), form_.get());
  EXPECT_EQ(spin.Owner(), bar_);
  auto expectBeside = [&](const char* when) {
    EXPECT_EQ(spin.Left(), bar_->Left() + bar_->Width()) << when;
    EXPECT_EQ(spin.Top(), bar_->Top()) << when;
    EXPECT_EQ(spin.Width(), bar_->SpinEditWidth()) << when;
    EXPECT_GE(spin.Width(), 60) << when;
    EXPECT_EQ(spin.Height(), bar_->Height()) << when;
  };
  expectBeside("placed");
  bar_->SetBounds(40, 100, 150, 26);
  expectBeside("moved");

  bar_->SetVisible(false);
  EXPECT_FALSE(spin.Visible());
  bar_->SetVisible(true);
  bar_->SetEnabled(false);
  EXPECT_TRUE(spin.Visible());
  EXPECT_FALSE(spin.Enabled());
  EXPECT_FALSE(gtk_widget_is_sensitive(spin.Handle())) << "a disabled spin edit takes no typing";
  bar_->SetEnabled(true);
  EXPECT_TRUE(spin.Enabled());

  auto* panel = new TControl(form_.get());
  panel->SetBounds(0, 0, 300, 100);
  panel->SetParent(form_.get());
  bar_->SetParent(panel);
  EXPECT_EQ(spin.Parent(), panel) << "a new parent takes the spin edit along";
  bar_->SetParent(form_.get());
}

TEST_F(FloatTrackBarTest, AFreedSpinEditLeavesAWorkingTrackBar) {
  // From here on SpinEdit() is null and Spin() must not be called. The setters below are ones that
  // otherwise update the spin edit; 0.5 at multiplier 10 gives position 5.
  bar_->FreeComponent(bar_->SpinEdit());
  EXPECT_EQ(bar_->SpinEdit(), nullptr);
  bar_->SetValue(0.5);
  bar_->SetMultiplier(10);
  bar_->SetBounds(0, 0, 100, 20);
  EXPECT_EQ(bar_->Position(), 5);
}

}  // namespace
}  // namespace tsq::test
