// The one-source generators' forms and the channel merge form bound to real generators: what
// the user's clicks, moves and choices set on the generator, what it recomputes, and how the
// form shows the result (enabled states included).
#include <memory>

#include "items/blur_generator.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/normal_map_generator.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "tests/ui/settings_form_fixture.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/single_source_item_settings_form.h"

namespace tsq::test {
namespace {

// Binds each settings form to a live generator, works its widgets through the input driver and
// compares the generator's state with the jobs the change posted. Single changes go through
// ExpectChange, which clears the recorded jobs, acts, checks the new value, waits until the
// generator is idle and then compares the job chain. The two lists here are the chains expected
// there: one for a change that only applies new uniforms, the other for a change that reloads the
// shader. An action that must change nothing is checked by the unchanged value and an empty job
// list instead.
const TJobs kUniformJobs{"ApplyUniformsGL", "Render", "RenderPreview"};
const TJobs kRebuildJobs{"ReloadShaderGL", "Render", "RenderPreview"};

// Runs a user action on the form; the item then holds what check says and posted the jobs.
template <class Test, class Item>
void ExpectChange(Test& test, Item& item, const char* what, const std::function<void()>& act,
                  const std::function<bool()>& check, const TJobs& jobs) {
  // Clears what binding or an earlier step posted, so the chain compared below belongs to this
  // action alone. The check runs before the wait: the setter must have taken effect by the time
  // act returns, not when the jobs are done.
  test.ForgetJobsOf();
  act();
  EXPECT_TRUE(check()) << what;
  // A failed ASSERT leaves only this helper. The job comparison is then skipped, but the calling
  // test goes on with its next step.
  ASSERT_TRUE(test.WaitIdleFor(item)) << what;
  EXPECT_EQ(test.Chain(item), jobs) << what;
}

// ExpectChange is a free function and reaches the fixture through a reference, so the calls it
// needs are offered here as public members.
template <class TFormClass>
class GeneratorFormTest : public SettingsFormTest<TFormClass> {
public:
  // The base class depends on the template parameter, so its members are found only through
  // this->.
  void ForgetJobsOf() { this->ForgetJobs(); }
  bool WaitIdleFor(const TItem2D& item) { return this->WaitIdle(item); }
  TJobs Chain(const TItem2D& item) { return this->ChainOf(&item); }
};

using SingleSourceFormTest = GeneratorFormTest<TSingleSourceItemSettingsForm>;

TEST_F(SingleSourceFormTest, TheSourceButtonSetsSlotZero) {
  auto* texture = ListTexture(tfRGBA8ub4);
  auto* blur = dynamic_cast<TBlurGenerator*>(ItemList().AddItem(ItemClassOf<TBlurGenerator>()));
  Bind(*blur);
  EXPECT_EQ(form_->SourceEd().Text(), "");
  // Pick 1 is the first listed item, the texture, and pick 0 further down empties the slot again.
  PickWith(Find<TButton>("SourceBt"), 1);
  EXPECT_EQ(blur->GetSource(0), texture);
  EXPECT_EQ(form_->SourceEd().Text(), texture->Caption());
  // Lets the recompute for the new source finish before the source is taken away again.
  ASSERT_TRUE(WaitIdle(*blur));
  PickWith(Find<TButton>("SourceBt"), 0);
  EXPECT_EQ(blur->GetSource(0), nullptr);
  EXPECT_EQ(form_->SourceEd().Text(), "");

  // A plain texture item is not a one-source generator. SetItem is called directly here, so its
  // exception reaches the test itself and the list of messages stays empty.
  auto plain = Texture(tfRGB8ub3);
  EXPECT_THROW(form_->SetItem(plain.get()), Exception);
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

using MonoFormTest = GeneratorFormTest<TMonoGenSettingsForm>;

TEST_F(MonoFormTest, TheAlphaSwitchFollowsTheSourceAndEnablesTheAlphaWeight) {
  auto mono = CreateItem<TMonochromaticGenerator>();
  auto rgb = Texture(tfRGB8ub3);
  // The source is set on the generator, not through the form, and before Bind, so that the form's
  // first display already has to take it into account.
  mono->SetSource(0, rgb.get());
  Bind(*mono);
  EXPECT_FALSE(form_->HasAlphaCB().Enabled()) << "the source has no alpha";
  EXPECT_FALSE(form_->HasAlphaCB().Checked());
  EXPECT_FALSE(form_->AlphaTB().Enabled()) << "the alpha weight scales only an alpha written";

  auto rgba = Texture(tfRGBA8ub4);
  mono->SetSource(0, rgba.get());
  // Binds the same generator again after its source was exchanged, so the boxes must now show the
  // state for a source with alpha.
  Bind(*mono);
  EXPECT_TRUE(form_->HasAlphaCB().Enabled());
  EXPECT_TRUE(form_->HasAlphaCB().Checked()) << "a new source with alpha switches it on";
  EXPECT_TRUE(form_->AlphaTB().Enabled());

  // Switching alpha changes the buffer's format as well as the shader, so UpdateBufferFormat comes
  // ahead of the three rebuild jobs.
  const TJobs formatJobs{"UpdateBufferFormat", "ReloadShaderGL", "Render", "RenderPreview"};
  ExpectChange(*this, *mono, "untick", [&] { D::Click(form_->HasAlphaCB()); },
               [&] { return !mono->AlphaEnabled(); }, formatJobs);
  EXPECT_FALSE(form_->AlphaTB().Enabled());
  ExpectChange(*this, *mono, "tick", [&] { D::Click(form_->HasAlphaCB()); },
               [&] { return mono->AlphaEnabled(); }, formatJobs);
  EXPECT_TRUE(form_->AlphaTB().Enabled());
  EXPECT_TRUE(form_->HasAlphaCB().Checked());
  // The form is the fixture's and outlives the local generator, so it is unbound while the
  // generator still exists.
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(MonoFormTest, EachWeightBarSetsItsWeight) {
  auto mono = CreateItem<TMonochromaticGenerator>();
  auto rgba = Texture(tfRGBA8ub4);  // with alpha, whose weight counts
  mono->SetSource(0, rgba.get());
  Bind(*mono);
  // The tolerance is half a step of the bar, whose positions count thousandths: 0.587 is position
  // 587.
  EXPECT_NEAR(form_->GreenTB().Value(), 0.587, 0.0005);
  struct Case {
    const char* bar;
    int position;
    float (TMonochromaticGenerator::*getter)() const;
  };
  // Each bar gets a position of its own, so a bar that set another bar's weight would be noticed
  // by the getter beside it.
  const Case cases[] = {{"RedTB", 100, &TMonochromaticGenerator::Red},
                        {"GreenTB", 200, &TMonochromaticGenerator::Green},
                        {"BlueTB", 300, &TMonochromaticGenerator::Blue},
                        {"AlphaTB", 400, &TMonochromaticGenerator::Alpha}};
  for (const Case& c : cases) {
    auto& bar = Find<TExtFloatTrackBar>(c.bar);
    // Position 200 must give 0.2. The quotient is computed in double and then rounded to float, so
    // the comparison can be exact.
    ExpectChange(*this, *mono, c.bar, [&] { D::MoveTrackBar(bar, c.position); },
                 [&] { return ((*mono).*c.getter)() == static_cast<float>(c.position / 1000.0); }, kUniformJobs);
    EXPECT_EQ(bar.Position(), c.position);
  }
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

using BlurFormTest = GeneratorFormTest<TBlurGeneratorSettingsForm>;

TEST_F(BlurFormTest, TheKernelAndItsBarsSetTheBlur) {
  auto blur = CreateItem<TBlurGenerator>();
  auto source = Texture(tfRGBA8ub4);
  blur->SetSource(0, source.get());
  Bind(*blur);
  EXPECT_EQ(form_->BlurTypeCB().Text(), "btGaussian");
  EXPECT_TRUE(form_->VarianceTB().Enabled());
  EXPECT_FLOAT_EQ(form_->RadiusTB().Value(), 5.0f);

  // Another kernel means another shader, hence the rebuild jobs, while the bars below only change
  // uniforms.
  ExpectChange(*this, *blur, "square kernel", [&] { D::ChooseLine(form_->BlurTypeCB(), "btAverageSquare"); },
               [&] { return blur->BlurType() == btAverageSquare; }, kRebuildJobs);
  EXPECT_FALSE(form_->VarianceTB().Enabled()) << "only the Gaussian kernel has a variance";
  ExpectChange(*this, *blur, "circle kernel", [&] { D::ChooseLine(form_->BlurTypeCB(), 0); },
               [&] { return blur->BlurType() == btAverageCircle; }, kRebuildJobs);

  struct Case {
    const char* bar;
    int position;
    float (TBlurGenerator::*getter)() const;
  };
  // In thousandths again: 12000 is a radius of 12, 2500 a step size of 2.5, and 0 an exponent of
  // 0.
  const Case cases[] = {{"RadiusTB", 12000, &TBlurGenerator::Radius},
                        {"StepSizeTB", 2500, &TBlurGenerator::StepSize},
                        {"ValueExpTB", 0, &TBlurGenerator::ValueExp}};
  for (const Case& c : cases) {
    auto& bar = Find<TExtFloatTrackBar>(c.bar);
    ExpectChange(*this, *blur, c.bar, [&] { D::MoveTrackBar(bar, c.position); },
                 [&] { return ((*blur).*c.getter)() == static_cast<float>(c.position / 1000.0); }, kUniformJobs);
  }
  // The variance bar was disabled with the square kernel, so the Gaussian one has to be back
  // before that bar is moved.
  ExpectChange(*this, *blur, "gaussian again", [&] { D::ChooseLine(form_->BlurTypeCB(), "btGaussian"); },
               [&] { return blur->BlurType() == btGaussian; }, kRebuildJobs);
  // 7250 thousandths are 7.25, which a float holds exactly.
  ExpectChange(*this, *blur, "variance", [&] { D::MoveTrackBar(form_->VarianceTB(), 7250); },
               [&] { return blur->Variance() == 7.25f; }, kUniformJobs);

  // Typed text chooses no kernel.
  ForgetJobs();
  D::Type(form_->BlurTypeCB(), "btBox");
  EXPECT_EQ(blur->BlurType(), btGaussian);
  // The list is read without a wait, because a change would have posted its jobs from within the
  // setter.
  EXPECT_TRUE(JobsOf(blur.get()).empty());
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

using NormalMapFormTest = GeneratorFormTest<TNormalMapGenSettingsForm>;

TEST_F(NormalMapFormTest, MaskLevelAndResponse) {
  auto* height = ListTexture(tfRGB8ub3);
  auto* mask = ListTexture(tfLuminance8ub1);
  auto* normal = dynamic_cast<TNormalMapGenerator*>(ItemList().AddItem(ItemClassOf<TNormalMapGenerator>()));
  normal->SetSource(0, height);
  Bind(*normal);
  EXPECT_EQ(form_->SourceEd().Text(), height->Caption());
  EXPECT_EQ(form_->MaskEd().Text(), "");

  // The height map was listed first and the mask second, so pick 2 is the mask. It must land in
  // slot 1 and leave the height map in slot 0.
  PickWith(Find<TButton>("MaskBt"), 2);
  EXPECT_EQ(normal->GetSource(1), mask);
  EXPECT_EQ(normal->GetSource(0), height);
  EXPECT_EQ(form_->MaskEd().Text(), mask->Caption());
  ASSERT_TRUE(WaitIdle(*normal));

  // The level may be negative: -15500 thousandths are -15.5. It is a uniform, whereas the
  // exponential switch below reloads the shader.
  ExpectChange(*this, *normal, "level", [&] { D::MoveTrackBar(form_->LevelTB(), -15500); },
               [&] { return normal->Level() == -15.5f; }, kUniformJobs);
  ExpectChange(*this, *normal, "exponential", [&] { D::Click(form_->ExponentialCB()); },
               [&] { return normal->Exponential(); }, kRebuildJobs);
  EXPECT_TRUE(form_->ExponentialCB().Checked());
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

using MergeFormTest = GeneratorFormTest<TMergeGeneratorSettingsForm>;

TEST_F(MergeFormTest, EachChannelBoxSetsItsChannel) {
  auto merge = CreateItem<TMergeGenerator>();
  auto first = Texture(tfRGBA8ub4);
  auto second = Texture(tfRGB8ub3);
  merge->SetSource(0, first.get());
  merge->SetSource(1, second.get());
  Bind(*merge);
  EXPECT_EQ(form_->Source0Ed().Text(), first->Caption());
  EXPECT_EQ(form_->Source1Ed().Text(), second->Caption());
  const char* shown[] = {"Source 1 Red", "Source 1 Green", "Source 1 Blue", "Source 1 Alpha"};
  // The channel serves as index into the combos and the expected texts and must equal the box's
  // tag, so the order red, green, blue, alpha is fixed. Untouched, each channel takes its own
  // counterpart from the first source.
  for (TDstChannel channel : kDstChannels) {
    EXPECT_EQ(form_->ChannelCombos()[channel]->Text(), shown[channel]);
    EXPECT_EQ(form_->ChannelCombos()[channel]->Tag(), channel);
  }
  struct Case {
    const char* box;
    const char* line;
    TDstChannel channel;
    TSrcChannel value;
  };
  // The lines count sources from 1 and the constants from 0: "Source 2 Blue" is scSource1Blue,
  // read from slot 1. "None" and "Fill" name no source.
  const Case cases[] = {{"RedCB", "Source 2 Blue", dcRed, scSource1Blue},
                        {"GreenCB", "None", dcGreen, scNone},
                        {"BlueCB", "Source 1 Alpha", dcBlue, scSource0Alpha},
                        {"AlphaCB", "Fill", dcAlpha, scFill}};
  for (const Case& c : cases) {
    ExpectChange(*this, *merge, c.box, [&] { D::ChooseLine(Find<TComboBox>(c.box), c.line); },
                 [&] { return merge->GetChannel(c.channel) == c.value; }, kRebuildJobs);
    EXPECT_EQ(Find<TComboBox>(c.box).Text(), c.line);
  }
  ForgetJobs();
  // The loop left GreenCB at "None", so scNone must still be set after the typing.
  D::Type(Find<TComboBox>("GreenCB"), "Source 3");
  EXPECT_EQ(merge->GetChannel(dcGreen), scNone) << "typed text changes nothing";
  EXPECT_TRUE(JobsOf(merge.get()).empty());
  form_->SetItem(nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(MergeFormTest, FillNeedsNoSourceAndTheButtonsSetTheirSlots) {
  auto* texture = ListTexture(tfRGBA8ub4);
  auto* merge = dynamic_cast<TMergeGenerator*>(ItemList().AddItem(ItemClassOf<TMergeGenerator>()));
  Bind(*merge);
  // With all four channels filled the generator reads no source, so it can become normal with both
  // slots empty.
  for (const char* box : {"RedCB", "GreenCB", "BlueCB", "AlphaCB"}) D::ChooseLine(Find<TComboBox>(box), "Fill");
  for (TDstChannel channel : kDstChannels) EXPECT_EQ(merge->GetChannel(channel), scFill);
  // The status is read only after the jobs for the four choices have run.
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_EQ(merge->Status(), isNormal);

  // The buttons are numbered like the slots, from 0, unlike the lines in the boxes. Slot 1 is set
  // first to show that slot 0 stays empty.
  PickWith(Find<TButton>("Source1Bt"), 1);
  EXPECT_EQ(merge->GetSource(1), texture);
  EXPECT_EQ(merge->GetSource(0), nullptr);
  EXPECT_EQ(form_->Source1Ed().Text(), texture->Caption());
  ASSERT_TRUE(WaitIdle(*merge));
  // The same texture may sit in both slots at once.
  PickWith(Find<TButton>("Source0Bt"), 1);
  EXPECT_EQ(merge->GetSource(0), texture);
  EXPECT_EQ(form_->Source0Ed().Text(), texture->Caption());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
