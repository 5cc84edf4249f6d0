// The filters' settings: slots, channel sets, the level setters' bounds, and keeping values and
// channels across a project saved and opened again.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/exceptions.h"
#include "foundation/mcf_file.h"
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/level_filter.h"
#include "items/tar_file_writer.h"
#include "tests/items/shader_item_projects.h"
#include "tests/items/shader_test_support.h"
#include "tests/support/items/item_idle.h"

namespace tsq {
namespace {

using TJobs = std::vector<std::string>;

// The first pixel's alpha of 128 gives a halved alpha of 64 that is easy to tell from the
// source's. The two pixels also make the pictures two wide, which the width check below expects.
const std::vector<test::TRgba> kFilterPixels = {{200, 100, 50, 128}, {10, 20, 30, 255}};

class FilterSettings : public ShaderItemTest {};

TEST_F(FilterSettings, OneSlotNamedSourceWhoseFormatDecidesTheChannels) {
  auto filter = CreateItem<TBrightnessContrastFilter>();
  EXPECT_EQ(filter->GetSourceCount(), 1);
  EXPECT_EQ(filter->GetSourceName(0), "Source");
  EXPECT_THROW(filter->GetSourceName(1), EOutOfRange);
  auto rgba = Source(kFilterPixels, tfRGBA8ub4);
  // Caught by hand rather than with EXPECT_THROW because the message is checked too. Reaching the
  // line after the call means that nothing was thrown.
  try {
    filter->SetSource(1, rgba.get());
    ADD_FAILURE() << "slot 1 taken";
  } catch (const EOutOfRange& e) {
    // With one slot the valid indices run from 0 to 0, hence the range in the message.
    EXPECT_EQ(e.Message(), "index (1) out of range (0:0)");
  }
  EXPECT_EQ(filter->EnabledChannels(), TColorChannels()) << "a new filter";
  EXPECT_EQ(filter->GetFormat(), tfEmpty);
  filter->SetEnabledChannels({ccRed});
  EXPECT_EQ(filter->EnabledChannels(), TColorChannels()) << "nothing is available without a source";

  // A luminance format counts as red, green and blue together although it stores a single value
  // for them, and alpha is available just where the format stores it.
  const struct {
    TglBitmapFormat format;
    TColorChannels channels;
  } sources[] = {
      {tfRGBA8ub4, {ccRed, ccGreen, ccBlue, ccAlpha}},
      {tfRGB8ub3, {ccRed, ccGreen, ccBlue}},
      {tfLuminance8ub1, {ccRed, ccGreen, ccBlue}},
      {tfLuminance8Alpha8ub2, {ccRed, ccGreen, ccBlue, ccAlpha}},
      {tfAlpha8ub1, {ccAlpha}},
  };
  // One filter goes through all the formats, so each round also checks that a new source replaces
  // the channels left by the round before. From alpha-luminance to alpha alone, for example, red,
  // green and blue must go.
  for (const auto& s : sources) {
    auto source = Source(kFilterPixels, s.format);
    filter->SetSource(0, source.get());
    ASSERT_TRUE(WaitIdle(*filter));
    EXPECT_EQ(filter->AvailableChannels(), s.channels) << int(s.format);
    EXPECT_EQ(filter->EnabledChannels(), s.channels) << "a new source enables all its channels";
    EXPECT_EQ(filter->GetFormat(), s.format);
    EXPECT_EQ(filter->GetWidth(), 2);
    // Emptying the slot changes neither channels nor format; both stay as the last source left
    // them until the next one is set. It also unlinks the source before the end of the round
    // destroys it.
    filter->SetSource(0, nullptr);
    EXPECT_EQ(filter->EnabledChannels(), s.channels) << "an empty slot keeps the channels";
    EXPECT_EQ(filter->GetFormat(), s.format);
  }
}

TEST_F(FilterSettings, AlphaOfAnRgbSourceCannotBeEnabledAndTheSameSourceRecomputes) {
  auto source = Source(kFilterPixels, tfRGB8ub3);
  auto filter = CreateItem<THueSaturationFilter>();
  filter->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*filter));
  // Drops the jobs of the first rendering, so that the lists checked below hold what the later
  // calls cause.
  ForgetJobs();
  // Alpha is not available from an RGB source and is left out. The set that remains equals the one
  // already held, so nothing may be recomputed.
  filter->SetEnabledChannels({ccRed, ccGreen, ccBlue, ccAlpha});
  // The extra parentheses keep the macro from taking the commas inside the braces as separators of
  // its arguments.
  EXPECT_EQ(filter->EnabledChannels(), (TColorChannels{ccRed, ccGreen, ccBlue}));
  EXPECT_EQ(filter->Status(), isNormal) << "nothing marked";
  EXPECT_EQ(ChainOf(filter.get()), TJobs{});

  // A second source like the first: the same format, size and channels, filtered anew.
  auto twin = Source(kFilterPixels, tfRGB8ub3);
  // The slot goes straight from one source to the other. Format, size and channels give no sign of
  // a change, so the new link alone has to cause the rendering.
  filter->SetSource(0, twin.get());
  ASSERT_TRUE(WaitIdle(*filter));
  EXPECT_EQ(ChainOf(filter.get()), (TJobs{"Render", "RenderPreview"}));
}

// The texture reloaded in other formats: the channels its format gains back are filtered again,
// as for a new link, except those the user switched off, which stay off until a new source.
TEST_F(FilterSettings, ChannelsTheSourceGainsBackAreFilteredAgainUnlessSwitchedOff) {
  const std::string file = dir_.File("picture.raw");
  {
    // The inner scope closes the stream, so the file is complete before the texture opens it.
    TFileStream stream(file, fmCreate);
    test::PictureOf(kFilterPixels)->SaveToStream(stream, ftRAW);
  }
  auto texture = CreateItem<TTextureItem>();
  texture->LoadFromFile(file, tfRGBA8ub4);
  ASSERT_TRUE(WaitIdle(*texture));
  auto filter = CreateItem<TLevelFilter>();
  filter->SetSource(0, texture.get());
  filter->SetOutputMax(0.5f);  // halves whatever channel it changes
  ASSERT_TRUE(WaitIdle(*filter));

  const TColorChannels rgb{ccRed, ccGreen, ccBlue}, rgba{ccRed, ccGreen, ccBlue, ccAlpha};
  // The returned step runs after this call has ended, so it holds its own copy of format; file and
  // texture belong to the test body and may be held by reference.
  const auto reload = [&](TglBitmapFormat format) {
    return [&, format] {
      texture->LoadFromFile(file, format);
      // A failure here leaves just the lambda, not the test; the loop below still goes on to its
      // own checks.
      ASSERT_TRUE(WaitIdle(*texture));
    };
  };
  // Each step starts from the state the one before left, so the order matters. A channel counts as
  // switched off if it was available and left out of the set: choosing alpha alone on an
  // alpha-only texture does not switch off red, green and blue, and they return with the RGB
  // reload. Blue, left out while RGB was available, stays off when RGBA comes.
  const struct {
    const char* what;
    std::function<void()> step;
    TColorChannels enabled;
  } steps[] = {
      {"reloaded as L8", reload(tfLuminance8ub1), rgb},
      {"reloaded as RGBA", reload(tfRGBA8ub4), rgba},
      {"alpha switched off", [&] { filter->SetEnabledChannels(rgb); }, rgb},
      {"reloaded as L8 again", reload(tfLuminance8ub1), rgb},
      {"reloaded as RGBA again", reload(tfRGBA8ub4), rgb},
      {"reloaded as alpha only", reload(tfAlpha8ub1), TColorChannels()},
      {"alpha switched on again", [&] { filter->SetEnabledChannels({ccAlpha}); }, {ccAlpha}},
      {"reloaded as RGB", reload(tfRGB8ub3), rgb},
      {"blue switched off", [&] { filter->SetEnabledChannels({ccRed, ccGreen}); }, {ccRed, ccGreen}},
      {"reloaded as RGBA, blue kept off", reload(tfRGBA8ub4), {ccRed, ccGreen, ccAlpha}},
      {"the same texture set again, as a new link", [&] {
         // Emptying the slot first makes the next call a new link, which forgets that blue was
         // switched off.
         filter->SetSource(0, nullptr);
         filter->SetSource(0, texture.get());
       }, rgba},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    ASSERT_TRUE(WaitIdle(*filter));
    EXPECT_EQ(filter->EnabledChannels().Bits(), s.enabled.Bits());
    // The filter's format follows its source, and just the RGBA rounds have the stored alpha of
    // 128 to compare with.
    if (filter->GetFormat() != tfRGBA8ub4) continue;
    // The result's alpha shows whether the program that computed it changed alpha.
    const double alpha = test::ColorAt(*ReadBack(*filter), 0)[3] * 255;
    // With OutputMax at 0.5 an enabled alpha goes from 128 to about 64, while a disabled one stays
    // 128. This catches a result computed with an outdated channel set, which the set itself would
    // not show.
    EXPECT_NEAR(alpha, s.enabled.Contains(ccAlpha) ? 64 : 128, 1);
  }
}

TEST_F(FilterSettings, LevelSettersKeepTheBoundsInOrder) {
  // Each block takes a new filter, as the setters' results depend on the bounds already held.
  auto level = [] { return CreateItem<TLevelFilter>(); };
  {
    auto f = level();
    f->SetLow(1.0f);
    EXPECT_EQ(f->Low(), 0.999f) << "High 1 takes Low back by the gap";
    // Low moves the middle along to keep its relative place, here halfway between 0.999 and 1,
    // about 0.9995. The expected value is computed in double and rounded to float once, since the
    // comparison is exact.
    EXPECT_EQ(f->Middle(), static_cast<float>(0.5 * (1.0 - double{0.999f}) + double{0.999f}));
  }
  {
    auto f = level();
    f->SetLow(0.2f);
    f->SetHigh(0.2f);
    EXPECT_EQ(f->High(), 0.201f) << "the gap above Low, computed in double";
    EXPECT_LE(f->Low(), f->Middle());
    EXPECT_LE(f->Middle(), f->High());
  }
  {
    auto f = level();
    f->SetLow(0.5f);
    EXPECT_EQ(f->Middle(), 0.75f) << "the middle keeps its relative place";
    f->SetHigh(0.7f);
    // Still halfway between the bounds: 0.5 + 0.5 * (0.7 - 0.5) = 0.6. Unlike 0.75 above, these
    // values have no exact float, so a rounding difference is allowed.
    EXPECT_FLOAT_EQ(f->Middle(), 0.6f);
    // The middle has no gap to keep: it may lie exactly on either bound, and setting it moves
    // neither.
    f->SetMiddle(0.1f);
    EXPECT_EQ(f->Middle(), 0.5f) << "not below Low";
    f->SetMiddle(0.9f);
    EXPECT_EQ(f->Middle(), 0.7f) << "not above High";
  }
  {
    auto f = level();
    f->SetOutputMin(1.0f);
    EXPECT_EQ(f->OutputMin(), 1.0f) << "equal to OutputMax is allowed";
    // Equality passes, but a value beyond the other bound is taken back by the full gap: 1.5
    // against an OutputMax of 1 gives 0.999, less than the 1.0 accepted just before.
    f->SetOutputMin(1.5f);
    EXPECT_EQ(f->OutputMin(), 0.999f);
    f->SetOutputMax(0.5f);
    EXPECT_EQ(f->OutputMax(), static_cast<float>(double{0.999f} + 0.001));
    f->SetOutputMax(f->OutputMin());
    EXPECT_EQ(f->OutputMax(), f->OutputMin());
  }
}

// SetHigh moves the middle to keep its relative place. Were Middle applied while High still had
// its default of 1, 0.35 would lie 0.05 / 0.7 of the way up, and High 0.4 would then pull it down
// to about 0.307.
TEST_F(FilterSettings, LoadingLevelsAppliesHighBeforeMiddleSoTheMiddleIsExact) {
  TutlMCFFile file(nullptr);
  TutlMCFSection& section = file.Section("Item");
  section.SetFloat("Low", 0.3);
  section.SetFloat("Middle", 0.35);
  section.SetFloat("High", 0.4);
  section.SetFloat("OutputMin", 0.2);
  // Equal output bounds are a valid setting, so loading them must not force the gap between them.
  section.SetFloat("OutputMax", 0.2);
  auto f = CreateItem<TLevelFilter>();
  f->LoadSettings(section);
  EXPECT_EQ(f->Low(), 0.3f);
  EXPECT_EQ(f->High(), 0.4f);
  EXPECT_EQ(f->Middle(), 0.35f);
  EXPECT_EQ(f->OutputMin(), 0.2f);
  EXPECT_EQ(f->OutputMax(), 0.2f);
}

class FilterProjects : public ShaderItemProjectTest {};

TEST_F(FilterProjects, FiltersSavedAndReopenedKeepTheirValuesAndChannels) {
  const std::string picture = dir_.File("picture.png");
  {
    TFileStream stream(picture, fmCreate);
    test::PictureOf(kFilterPixels)->SaveToStream(stream, ftPNG);
  }
  auto* texture = static_cast<TTextureItem*>(list_->AddItem(ItemClassOf<TTextureItem>()));
  texture->LoadFromFile(picture, tfRGBA8ub4);
  auto* hue = static_cast<THueSaturationFilter*>(list_->AddItem(ItemClassOf<THueSaturationFilter>()));
  auto* contrast = static_cast<TBrightnessContrastFilter*>(list_->AddItem(ItemClassOf<TBrightnessContrastFilter>()));
  auto* levels = static_cast<TLevelFilter*>(list_->AddItem(ItemClassOf<TLevelFilter>()));
  // A filter can enable just the channels its source offers, so the texture is loaded before the
  // filters are linked and their channels chosen.
  ASSERT_TRUE(WaitIdle(*texture));
  hue->SetSource(0, texture);
  hue->SetEnabledChannels({ccRed});
  hue->SetHue(0.25f);
  hue->SetSaturation(3);
  hue->SetValue(0.5f);
  contrast->SetSource(0, hue);
  contrast->SetEnabledChannels({ccGreen, ccAlpha});
  contrast->SetBrightness(-0.25f);
  contrast->SetContrast(0.4f);
  levels->SetSource(0, contrast);
  // An empty set is a choice as well: it must come back empty and not be taken for a missing one,
  // which would enable everything.
  levels->SetEnabledChannels({});
  levels->SetLow(0.1f);
  levels->SetHigh(0.8f);
  // Set after both bounds, as either of them would move it.
  levels->SetMiddle(0.3f);
  levels->SetOutputMin(0.05f);
  levels->SetOutputMax(0.9f);
  ASSERT_TRUE(AllIdle());
  const auto pixels = ReadBack(*levels);
  // Each filter's picture is kept, so that a difference after the reopening shows at the filter
  // that causes it and not just at the end of the chain.
  const auto huePixels = ReadBack(*hue), contrastPixels = ReadBack(*contrast);
  const std::string project = dir_.File("filters.tsqp");
  list_->SaveToFile(project);

  list_->LoadFromFile(project);
  ASSERT_TRUE(AllIdle());
  // The pointers from before the load are not used beyond it. Finding the items by class works
  // because the project has one of each.
  hue = Find<THueSaturationFilter>();
  contrast = Find<TBrightnessContrastFilter>();
  levels = Find<TLevelFilter>();
  ASSERT_TRUE(hue && contrast && levels);
  EXPECT_EQ(hue->EnabledChannels(), TColorChannels{ccRed});
  EXPECT_EQ(contrast->EnabledChannels(), (TColorChannels{ccGreen, ccAlpha}));
  EXPECT_EQ(levels->EnabledChannels(), TColorChannels());
  EXPECT_EQ(hue->Hue(), 0.25f);
  EXPECT_EQ(hue->Saturation(), 3.0f);
  EXPECT_EQ(hue->Value(), 0.5f);
  EXPECT_EQ(contrast->Brightness(), -0.25f);
  EXPECT_EQ(contrast->Contrast(), 0.4f);
  EXPECT_EQ(levels->Low(), 0.1f);
  EXPECT_EQ(levels->High(), 0.8f);
  EXPECT_EQ(levels->Middle(), 0.3f);
  EXPECT_EQ(levels->OutputMin(), 0.05f);
  EXPECT_EQ(levels->OutputMax(), 0.9f);
  EXPECT_EQ(hue->GetDescription(), "HueSaturation; RGBA8");
  EXPECT_EQ(contrast->GetDescription(), "BrighCont; RGBA8");
  EXPECT_EQ(levels->GetDescription(), "Level; RGBA8");
  ExpectSamePixels(*huePixels, *ReadBack(*hue), "hue as before");
  ExpectSamePixels(*contrastPixels, *ReadBack(*contrast), "contrast as before");
  ExpectSamePixels(*pixels, *ReadBack(*levels), "the chain computes as before");

  // The stored choice counts as the user's: the texture reloaded as L8 and as RGBA again brings
  // back no channel that the project had off.
  for (TglBitmapFormat format : {tfLuminance8ub1, tfRGBA8ub4}) {
    Find<TTextureItem>()->LoadFromFile(picture, format);
    // The filters must have taken the L8 format, which has no alpha, before RGBA offers alpha
    // again; otherwise nothing would be lost and gained back.
    ASSERT_TRUE(AllIdle());
  }
  EXPECT_EQ(hue->EnabledChannels(), TColorChannels{ccRed});
  // Alpha was on in the project, so it returns with the RGBA format, while red and blue stay off.
  EXPECT_EQ(contrast->EnabledChannels(), (TColorChannels{ccGreen, ccAlpha}));
  EXPECT_EQ(levels->EnabledChannels(), TColorChannels());

  // Once the project is open, a source the user sets enables all its channels again.
  hue->SetSource(0, nullptr);
  hue->SetSource(0, Find<TTextureItem>());
  ASSERT_TRUE(AllIdle());
  EXPECT_EQ(hue->EnabledChannels(), (TColorChannels{ccRed, ccGreen, ccBlue, ccAlpha}));
}

// The texture announced its new size and format when its load began, before the filter
// listened: the filter still takes them, and the picture, once the load ends.
TEST_F(FilterProjects, AFilterLinkedToATextureStillLoadingTakesItsSizeFormatAndPicture) {
  const std::string picture = dir_.File("picture.png");
  {
    TFileStream stream(picture, fmCreate);
    test::PictureOf(kFilterPixels)->SaveToStream(stream, ftPNG);
  }
  auto* texture = static_cast<TTextureItem*>(list_->AddItem(ItemClassOf<TTextureItem>()));
  auto* levels = static_cast<TLevelFilter*>(list_->AddItem(ItemClassOf<TLevelFilter>()));
  texture->LoadFromFile(picture, tfRGBA8ub4);
  // The case is about linking during a load, so the test stops if the load has already ended.
  ASSERT_EQ(texture->Status(), isUpdating);
  levels->SetSource(0, texture);
  ASSERT_TRUE(AllIdle());
  EXPECT_EQ(levels->GetWidth(), texture->GetWidth());
  EXPECT_EQ(levels->GetHeight(), texture->GetHeight());
  EXPECT_EQ(levels->GetFormat(), tfRGBA8ub4);
  // Levels at their defaults hand the picture on unchanged.
  ExpectSamePixels(*ReadBack(*texture), *ReadBack(*levels), "the loaded picture", {2, 2, 2, 2});
}

// A filter whose source has no format yet (here a filter without a source of its own) keeps the
// project's channel choice waiting for it: a project saved meanwhile keeps that choice too, and
// the source linked after the reopening gets it, not the empty set the filter shows meanwhile.
TEST_F(FilterProjects, AChoiceStillWaitingForTheSourcesFormatIsSavedAsTheProjectHadIt) {
  const std::string first = dir_.File("waiting.tsqp");
  {
    TutlMCFFile file(nullptr);
    // This filter gets no Sources entry, so it has no format to pass on. The project is written by
    // hand because SetEnabledChannels drops channels that are not available, and so could not make
    // a choice that waits.
    file.Section("Items.ItemHue").SetString("ClassName", "THueSaturationFilter");
    TutlMCFSection& contrast = file.Section("Items.ItemContrast");
    contrast.SetString("ClassName", "TBrightnessContrastFilter");
    // The disabled channels are written as false too, since a missing key does not switch its
    // channel off.
    for (TColorChannel channel : kColorChannels)
      contrast.Section("EnabledChannels").SetBool(TutlEnumHelper<TColorChannel>::ToString(channel), channel == ccGreen);
    contrast.Section("Sources").SetString("000", "ItemHue");
    TMemoryStream config;
    file.SaveToStream(config);
    // Writing leaves the stream at its end; the archive has to read it from the start.
    config.SetPosition(0);
    TTarFileWriter tar(first);
    tar.SaveStream("config.mcf", config);
    tar.Finish();
  }
  const std::string second = dir_.File("saved-again.tsqp");
  list_->LoadFromFile(first);
  ASSERT_TRUE(AllIdle());
  // Saved while the choice still waits: the set the filter shows now is empty, and writing that
  // one would lose green.
  list_->SaveToFile(second);
  list_->LoadFromFile(second);
  ASSERT_TRUE(AllIdle());

  auto source = Source(kFilterPixels, tfRGBA8ub4);
  // The format reaches the second filter through the first, and with it the waiting choice takes
  // effect.
  Find<THueSaturationFilter>()->SetSource(0, source.get());
  ASSERT_TRUE(AllIdle());
  EXPECT_EQ(Find<TBrightnessContrastFilter>()->EnabledChannels(), TColorChannels{ccGreen});
  // The source is a local that goes before the fixture's list, so the items linked to it are
  // removed first.
  list_->Clear();
}

TEST_F(FilterProjects, SettingsLoadedWithoutAProjectApplyToTheCurrentSource) {
  auto source = Source(kFilterPixels, tfRGB8ub3);
  auto filter = CreateItem<TBrightnessContrastFilter>();
  filter->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*filter));
  TutlMCFFile file(nullptr);
  TutlMCFSection& section = file.Section("Item");
  // Three cases in one load: blue is switched off, alpha is asked for but not available from RGB,
  // and red and green have no key.
  section.Section("EnabledChannels").SetBool("ccBlue", false);
  section.Section("EnabledChannels").SetBool("ccAlpha", true);
  filter->LoadSettings(section);
  ASSERT_TRUE(WaitIdle(*filter));
  EXPECT_EQ(filter->EnabledChannels(), (TColorChannels{ccRed, ccGreen})) << "missing keys keep their channel";
  auto other = Source(kFilterPixels, tfRGBA8ub4);
  // The channels are checked before waiting, so they have to change with the link itself and not
  // with the rendering after it.
  filter->SetSource(0, other.get());
  EXPECT_EQ(filter->EnabledChannels(), (TColorChannels{ccRed, ccGreen, ccBlue, ccAlpha}))
      << "the stored choice belongs to its load only";
  ASSERT_TRUE(WaitIdle(*filter));
}

}  // namespace
}  // namespace tsq
