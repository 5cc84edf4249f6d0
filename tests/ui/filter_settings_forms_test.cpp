// The filters' settings forms bound to real filters: the channel boxes follow the source's
// format, the source button goes through the item picker, and every track bar moved by the user
// sets its value on the filter, which recomputes, while the form shows what the filter took.
#include <gdk/gdkkeysyms.h>

#include <memory>

#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "kit/check_box.h"
#include "kit/edit.h"
#include "kit/label.h"
#include "tests/ui/settings_form_fixture.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/filter_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/level_filter_settings_form.h"

namespace tsq::test {
namespace {

// The job chains expected after a change, compared whole and in order. They differ in the first
// job: a moved bar only applies uniforms, while a changed channel choice reloads the shader.
const TJobs kUniformJobs{"ApplyUniformsGL", "Render", "RenderPreview"};
const TJobs kRebuildJobs{"ReloadShaderGL", "Render", "RenderPreview"};

// An item that is no filter at all, for checking that a settings form refuses it.
class TPlainItem : public TItem {};

using FilterFormTest = SettingsFormTest<TFilterSettingsForm>;

TEST_F(FilterFormTest, ChannelBoxesFollowTheSourcesFormatAndTheFiltersChoice) {
  struct Case {
    TglBitmapFormat format;
    bool enabled[4];
  };
  // The flags stand in the order red, green, blue, alpha. A luminance format counts as having all
  // three colours, so only the alpha box depends on the format.
  const Case cases[] = {
      {tfRGB8ub3, {true, true, true, false}},
      {tfRGBA8ub4, {true, true, true, true}},
      {tfLuminance8ub1, {true, true, true, false}},
      {tfLuminance8Alpha8ub2, {true, true, true, true}},
  };
  auto filter = CreateItem<THueSaturationFilter>();
  for (const Case& c : cases) {
    auto source = Texture(c.format);
    filter->SetSource(0, source.get());
    Bind(*filter);
    EXPECT_EQ(form_->SourceEd().Text(), source->Caption());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(form_->ChannelBoxes()[i]->Enabled(), c.enabled[i]) << "format " << c.format << ", channel " << i;
      EXPECT_EQ(form_->ChannelBoxes()[i]->Checked(), c.enabled[i]) << "a new source enables what it has";
      EXPECT_EQ(form_->ChannelBoxes()[i]->Tag(), i);
    }
    // The source goes out of scope at the end of each pass, so the filter lets go of it first, and
    // the form is unbound before the next pass binds it anew.
    filter->SetSource(0, nullptr);
    form_->SetItem(nullptr);
  }
}

TEST_F(FilterFormTest, TickingABoxChangesThatChannelAndRebuildsWithoutRefresh) {
  auto filter = CreateItem<THueSaturationFilter>();
  auto source = Texture(tfRGBA8ub4);
  filter->SetSource(0, source.get());
  Bind(*filter);
  struct Case {
    const char* box;
    TColorChannel channel;
    bool ticked;
  };
  // The rows build on each other: green is switched off and later on again, while alpha stays off
  // from the second row. The ticked column is the state after the click.
  const Case cases[] = {
      {"gChannelCB", ccGreen, false}, {"aChannelCB", ccAlpha, false}, {"gChannelCB", ccGreen, true},
      {"rChannelCB", ccRed, false},   {"bChannelCB", ccBlue, false},
  };
  for (const Case& c : cases) {
    // Taking the set before the click and changing one channel in it also proves that the other
    // channels are left alone.
    const TColorChannels before = filter->EnabledChannels();
    D::Click(Find<TCheckBox>(c.box));
    EXPECT_EQ(Find<TCheckBox>(c.box).Checked(), c.ticked) << c.box;
    TColorChannels expected = before;
    if (c.ticked)
      expected.Include(c.channel);
    else
      expected.Exclude(c.channel);
    EXPECT_EQ(filter->EnabledChannels(), expected) << c.box;
    // The chain is compared once the filter is idle, and the jobs are then forgotten so that the
    // next row sees only its own.
    ASSERT_TRUE(WaitIdle(*filter));
    EXPECT_EQ(ChainOf(filter.get()), kRebuildJobs) << c.box;
    ForgetJobs();
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(FilterFormTest, TheSourceButtonSetsOrClearsTheSourceThroughThePicker) {
  auto* first = ListTexture(tfRGB8ub3);
  auto* second = ListTexture(tfRGBA8ub4);
  // The filter is added to the same list as the textures, so it would appear among the offered
  // items if the picker did not leave it out.
  auto* filter = dynamic_cast<THueSaturationFilter*>(ItemList().AddItem(ItemClassOf<THueSaturationFilter>()));
  Bind(*filter);
  EXPECT_EQ(form_->SourceEd().Text(), "");
  auto& button = Find<TButton>("SourceBt");
  EXPECT_EQ(button.Caption(), "...");

  // The number is the index of the entry to pick: 0 is "- no Source -", 1 the RGB texture and 2
  // the RGBA one. PickWith returns the captions that were offered.
  const std::vector<std::string> offered = PickWith(button, 2);
  EXPECT_EQ(offered, (std::vector<std::string>{"- no Source -", first->Caption() + ": " + first->GetDescription(),
                                               second->Caption() + ": " + second->GetDescription()}))
      << "the filter itself is not offered";
  EXPECT_EQ(filter->GetSource(0), second);
  EXPECT_EQ(form_->SourceEd().Text(), second->Caption());
  EXPECT_TRUE(form_->ChannelBoxes()[3]->Enabled()) << "refreshed for the new source";
  ASSERT_TRUE(WaitIdle(*filter));

  // Passing false ends the picker with Abort although the first texture is selected, so the second
  // must stay the source.
  PickWith(button, 1, false);
  EXPECT_EQ(filter->GetSource(0), second) << "Abort changes nothing";
  PickWith(button, 1);
  EXPECT_EQ(filter->GetSource(0), first);
  // The first texture is RGB, so the alpha box that the second one enabled must be disabled again.
  EXPECT_FALSE(form_->ChannelBoxes()[3]->Enabled());
  ASSERT_TRUE(WaitIdle(*filter));
  PickWith(button, 0);
  EXPECT_EQ(filter->GetSource(0), nullptr);
  EXPECT_EQ(form_->SourceEd().Text(), "");
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// The boxes follow the source while the form is shown and when it is shown again: a source that
// is deleted leaves no channel to choose (the filter keeps its choice), a source whose format
// changes offers the channels of its new format, and the filter changes them all.
TEST_F(FilterFormTest, ChannelBoxesFollowEveryChangeOfTheSource) {
  enum class TChange { DeletedWhileShown, DeletedWhileHidden, FormatChangedWhileShown, FormatChangedWhileHidden };
  struct Case {
    const char* name;
    TChange change;
    bool enabled[4];
    bool ticked[4];
  };
  // A deleted source disables the boxes but leaves their ticks as the RGB source had set them,
  // alpha unticked. After the change to RGBA the new alpha channel is both enabled and ticked.
  const Case cases[] = {
      {"deleted while shown", TChange::DeletedWhileShown, {false, false, false, false}, {true, true, true, false}},
      {"deleted while hidden", TChange::DeletedWhileHidden, {false, false, false, false}, {true, true, true, false}},
      {"RGB to RGBA while shown", TChange::FormatChangedWhileShown, {true, true, true, true}, {true, true, true, true}},
      {"RGB to RGBA while hidden", TChange::FormatChangedWhileHidden, {true, true, true, true}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* texture = ListTexture(tfRGB8ub3);
    auto* filter = dynamic_cast<TLevelFilter*>(ItemList().AddItem(ItemClassOf<TLevelFilter>()));
    filter->SetSource(0, texture);
    Bind(*filter);
    const bool shown = c.change == TChange::DeletedWhileShown || c.change == TChange::FormatChangedWhileShown;
    // Hidden here means that the form is bound to no item while the source changes, so the right
    // state can only come from the later Bind.
    if (!shown) form_->SetItem(nullptr);
    if (c.change == TChange::DeletedWhileShown || c.change == TChange::DeletedWhileHidden) {
      ItemList().Remove(texture);
    } else {
      Load(*texture, tfRGBA8ub4);
    }
    ASSERT_TRUE(WaitIdle(*filter));
    // The form is read only after the filter is idle and pending events are processed; a hidden
    // form is bound again after that.
    D::ProcessEvents();
    if (!shown) Bind(*filter);
    const bool deleted = c.change == TChange::DeletedWhileShown || c.change == TChange::DeletedWhileHidden;
    // The texture is not read in the deleted cases, as it has been removed from the list by then.
    EXPECT_EQ(form_->SourceEd().Text(), deleted ? "" : texture->Caption());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(form_->ChannelBoxes()[i]->Enabled(), c.enabled[i]) << "channel " << i;
      EXPECT_EQ(form_->ChannelBoxes()[i]->Checked(), c.ticked[i]) << "channel " << i;
    }
    form_->SetItem(nullptr);
    ItemList().Clear();
  }
  // A new filter has no source and thus nothing to offer, as a filter whose source went.
  auto* fresh = ItemList().AddItem(ItemClassOf<TLevelFilter>());
  Bind(*dynamic_cast<TLevelFilter*>(fresh));
  for (TCheckBox* box : form_->ChannelBoxes()) EXPECT_FALSE(box->Enabled());
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// The source loses its alpha and gains it back: the alpha box is ticked again, as for a new link,
// unless the user unticked it.
TEST_F(FilterFormTest, AChannelTheSourceGainsBackIsTickedAgainUnlessTheUserUntickedIt) {
  for (const bool untick : {false, true}) {
    SCOPED_TRACE(untick ? "alpha unticked" : "alpha left ticked");
    auto* texture = ListTexture(tfRGBA8ub4);
    auto* filter = dynamic_cast<TLevelFilter*>(ItemList().AddItem(ItemClassOf<TLevelFilter>()));
    filter->SetSource(0, texture);
    Bind(*filter);
    auto& alpha = Find<TCheckBox>("aChannelCB");
    ASSERT_TRUE(alpha.Checked());
    if (untick) D::Click(alpha);
    ASSERT_TRUE(WaitIdle(*filter));
    // Luminance has no alpha, so the first load takes the channel away and the second brings it
    // back. The filter settles and events are processed after each, so that the form passes
    // through both states.
    for (TglBitmapFormat format : {tfLuminance8ub1, tfRGBA8ub4}) {
      Load(*texture, format);
      ASSERT_TRUE(WaitIdle(*filter));
      D::ProcessEvents();
    }
    EXPECT_TRUE(alpha.Enabled());
    // With untick set, the box must come back enabled but unticked, and the filter's own channel
    // set must agree with it.
    EXPECT_EQ(alpha.Checked(), !untick);
    EXPECT_EQ(filter->EnabledChannels().Contains(ccAlpha), !untick);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(form_->ChannelBoxes()[i]->Checked()) << "channel " << i;
    form_->SetItem(nullptr);
    ItemList().Clear();
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// The refusal shows in two ways: SetItem throws to its caller, while a box clicked afterwards has
// its exception collected in exceptions_. In neither case may the texture get a job.
TEST_F(FilterFormTest, AnItemOfAnotherClassIsRefused) {
  auto texture = Texture(tfRGBA8ub4);
  try {
    form_->SetItem(texture.get());
    ADD_FAILURE() << "a texture was shown";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "invalid item type");
  }
  D::Click(Find<TCheckBox>("rChannelCB"));
  EXPECT_EQ(exceptions_.Messages(), std::vector<std::string>{"invalid item type"});
  EXPECT_TRUE(JobsOf(texture.get()).empty());
}

// A track bar moved by the user to a position, and what the filter and the form show afterwards.
struct TBarCase {
  const char* bar;
  int position;
  float value;  // the filter's value afterwards, which the bar shows
};

// Binds a settings form of one class to a real filter with an RGBA source and moves its track
// bars. Run does the work for the derived tests: it moves a bar as the user would, compares the
// filter's value, waits for the recomputation and then checks that the bar shows the value the
// filter holds. The rows of one Run share the filter, so each starts from what the previous one
// left.
template <class TFormClass, class Filter>
class FilterBarsTest : public SettingsFormTest<TFormClass> {
protected:
  using Base = SettingsFormTest<TFormClass>;
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    source_ = this->Texture(tfRGBA8ub4);
    filter_ = CreateItem<Filter>();
    filter_->SetSource(0, source_.get());
    this->Bind(*filter_);
  }
  void TearDown() override {
    // Runs even when SetUp was skipped, hence the test for a null form. The form lets go of the
    // filter first, then the filter is released before its source, and the base comes last.
    if (this->form_) this->form_->SetItem(nullptr);
    filter_.reset();
    source_.reset();
    Base::TearDown();
  }

  // Moves each bar; the getter reads the bar's value from the filter.
  template <class Getter>
  void Run(const std::vector<TBarCase>& cases, Getter getter) {
    for (const TBarCase& c : cases) {
      auto& bar = this->template Find<TExtFloatTrackBar>(c.bar);
      D::MoveTrackBar(bar, c.position);
      EXPECT_FLOAT_EQ(getter(*filter_, c.bar), c.value) << c.bar;
      // Checked before waiting: an empty chain means that the move started no work, and there
      // would be nothing to wait for.
      ASSERT_FALSE(this->ChainOf(filter_.get()).empty()) << c.bar << ": the change recomputes the filter";
      ASSERT_TRUE(this->WaitIdle(*filter_));
      EXPECT_EQ(this->ChainOf(filter_.get()), kUniformJobs) << c.bar;
      this->ForgetJobs();
      // The bar may end up elsewhere than where it was moved, as when the filter limits the value.
      // The tolerance is half a position at 1000 positions per unit.
      EXPECT_NEAR(bar.Value(), c.value, 0.0005) << c.bar << " shows what the filter took";
    }
    EXPECT_TRUE(this->exceptions_.Messages().empty());
  }

  TItemPtr<TTextureItem> source_;
  TItemPtr<Filter> filter_;
};

using HueSatFormTest = FilterBarsTest<THueSatFilterSettingsForm, THueSaturationFilter>;

TEST_F(HueSatFormTest, EachBarSetsItsValue) {
  EXPECT_FLOAT_EQ(form_->SaturationTB().Value(), 1.0f) << "bound: the filter's values";
  // Positions are thousandths, so 7500 stands for 7.5. The last row takes the hue back to 0 from
  // 0.25, so that zero is also seen to arrive as a change.
  Run({{"HueTB", 250, 0.25f}, {"SaturationTB", 7500, 7.5f}, {"ValueTB", 1999, 1.999f}, {"HueTB", 0, 0.0f}},
      [](THueSaturationFilter& f, const std::string& bar) {
        return bar == "HueTB" ? f.Hue() : bar == "SaturationTB" ? f.Saturation() : f.Value();
      });
}

TEST_F(HueSatFormTest, AFilterOfAnotherClassShowsOnlyTheCommonSettings) {
  // Gives the hue bar the value 0.4 first, so that the later check can tell a bar left alone from
  // one that was reset.
  D::MoveTrackBar(form_->HueTB(), 400);
  ASSERT_TRUE(WaitIdle(*filter_));
  auto level = CreateItem<TLevelFilter>();
  auto source = Texture(tfRGB8ub3);
  level->SetSource(0, source.get());
  Settle(*level);
  form_->SetItem(level.get());
  EXPECT_EQ(form_->SourceEd().Text(), source->Caption());
  EXPECT_FALSE(form_->ChannelBoxes()[3]->Enabled());
  EXPECT_FLOAT_EQ(form_->HueTB().Value(), 0.4f) << "left as it was";
  D::MoveTrackBar(form_->HueTB(), 900);
  EXPECT_TRUE(JobsOf(level.get()).empty()) << "the bar does nothing for a level filter";
  EXPECT_TRUE(exceptions_.Messages().empty()) << "no exception either way";
  // The level filter and its source are locals, destroyed before TearDown runs, so the form must
  // let go of them here.
  form_->SetItem(nullptr);
}

using BrighContFormTest = FilterBarsTest<TBrighContFilterSettingsForm, TBrightnessContrastFilter>;

TEST_F(BrighContFormTest, EachBarSetsItsValue) {
  // The contrast range is lopsided, -2 to 0.5 in thousandths; the last row below moves the bar to
  // its upper end.
  EXPECT_EQ(form_->ContrastTB().Min(), -2000);
  EXPECT_EQ(form_->ContrastTB().Max(), 500);
  Run({{"BrightnessTB", -1000, -1.0f}, {"ContrastTB", -1250, -1.25f}, {"BrightnessTB", 300, 0.3f},
       {"ContrastTB", 500, 0.5f}},
      [](TBrightnessContrastFilter& f, const std::string& bar) {
        return bar == "BrightnessTB" ? f.Brightness() : f.Contrast();
      });

  TPlainItem plain;
  // Two refusals: an item that is no filter, and a filter of another class. The hue form above
  // accepts such a filter for the common settings, while this one throws.
  EXPECT_THROW(form_->SetItem(&plain), Exception);
  auto hue = CreateItem<THueSaturationFilter>();
  Settle(*hue);
  try {
    form_->SetItem(hue.get());
    ADD_FAILURE() << "a hue filter was shown";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "invalid item type");
  }
  // Moving a bar after the refusal raises the same message again, this time collected in
  // exceptions_, and the hue filter must get no job from it.
  D::MoveTrackBar(form_->BrightnessTB(), 100);
  EXPECT_EQ(exceptions_.Messages(), std::vector<std::string>{"invalid item type"});
  EXPECT_TRUE(JobsOf(hue.get()).empty());
  form_->SetItem(nullptr);
}

using LevelFormTest = FilterBarsTest<TLevelFilterSettingsForm, TLevelFilter>;

// Reads the filter value that belongs to a bar, for Run and for the key test. A name not matched
// above the last line yields OutputMax, so a misspelt bar name would not be noticed here.
float LevelValue(TLevelFilter& f, const std::string& bar) {
  if (bar == "LowTB") return f.Low();
  if (bar == "MiddleTB") return f.Middle();
  if (bar == "HighTB") return f.High();
  if (bar == "OutputMinTB") return f.OutputMin();
  return f.OutputMax();
}

TEST_F(LevelFormTest, TheBarsShowWhatTheFilterAcceptedAndTheMiddlesPlace) {
  EXPECT_EQ(form_->MiddleLab().Caption(), "Middle (0.500%):") << "Low 0, Middle 0.5, High 1";
  // The order of the rows matters. High goes to 0.6 first, so Low asked for 0.8 stops one
  // thousandth below it at 0.599; in the same way OutputMin asked for 0.9 stops at 0.699 under an
  // OutputMax of 0.7.
  Run({{"HighTB", 600, 0.6f},
       {"LowTB", 800, 0.599f},  // above High: the filter keeps it below
       {"OutputMaxTB", 700, 0.7f},
       {"OutputMinTB", 900, 0.699f},
       {"MiddleTB", 1000, 0.6f}},  // beyond High: held at High
      LevelValue);
  // The label gives Middle's place between Low and High: (0.6 - 0.599) / (0.6 - 0.599) = 1.
  EXPECT_EQ(form_->MiddleLab().Caption(), "Middle (1.000%):");
  EXPECT_NEAR(form_->LowTB().Value(), 0.599, 0.0005);

  D::MoveTrackBar(form_->LowTB(), 200);
  ASSERT_TRUE(WaitIdle(*filter_));
  // The middle stays at the top of the range as Low moves.
  EXPECT_EQ(form_->MiddleLab().Caption(), "Middle (1.000%):");
  D::MoveTrackBar(form_->MiddleTB(), 300);
  ASSERT_TRUE(WaitIdle(*filter_));
  EXPECT_EQ(form_->MiddleLab().Caption(), "Middle (0.250%):") << "(0.3 - 0.2) / (0.6 - 0.2)";
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// The keys a user moves a focused slider with, and the filter's value after each: a hundredth of
// the range per arrow, a tenth per page key, raised by Right, Up and Page Up.
TEST_F(LevelFormTest, TheKeysStepTheBarsByTheirStepsTheWayASliderGoes) {
  struct TKeyCase {
    const char* bar;
    unsigned keyval;
    float value;
  };
  // The bars' stored steps are one position of a thousand, for arrows and page keys alike.
  const TKeyCase cases[] = {
      {"MiddleTB", GDK_Right, 0.501f},     {"MiddleTB", GDK_Up, 0.502f},    {"MiddleTB", GDK_Page_Up, 0.503f},
      {"MiddleTB", GDK_Page_Down, 0.502f}, {"MiddleTB", GDK_Left, 0.501f},  {"MiddleTB", GDK_Down, 0.5f},
      {"MiddleTB", GDK_KP_Up, 0.501f},     {"MiddleTB", GDK_Home, 0.0f},    {"MiddleTB", GDK_End, 1.0f},
      {"HighTB", GDK_Page_Down, 0.999f},   {"LowTB", GDK_Page_Up, 0.001f},
      // Low stays below High by the filter's own rule.
      {"LowTB", GDK_End, 0.998f},
  };
  // Each key acts on the value left by the rows before. High is at 0.999 after its Page Down, so
  // End on the Low bar stops at 0.998 and not at the end of the track.
  for (const TKeyCase& c : cases) {
    auto& bar = Find<TExtFloatTrackBar>(c.bar);
    D::Focus(bar);
    D::PressKey(bar, c.keyval);
    // The filter's value is held to a much tighter tolerance than the bar's, well under one step
    // of 0.001, so a key that moved by a wrong number of steps fails here.
    EXPECT_NEAR(LevelValue(*filter_, c.bar), c.value, 1e-6) << c.bar << " after " << gdk_keyval_name(c.keyval);
    EXPECT_NEAR(bar.Value(), c.value, 0.0005) << c.bar << " shows what the filter took";
    ASSERT_TRUE(WaitIdle(*filter_));
    ForgetJobs();
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
