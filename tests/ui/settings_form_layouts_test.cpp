// The stored layouts of the filter and generator forms: each is built from its own layout on
// top of its parent's (so every one has the four texture boxes), with the names, captions,
// tags, ranges and lines that the forms' handlers and the main window rely on.
#include <functional>
#include <memory>

#include "gl/gl_enum_names.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/ext_float_track_bar.h"
#include "ui/filter_settings_form.h"
#include "ui/generator_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/level_filter_settings_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"
#include "ui/single_source_item_settings_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// Builds forms from their layouts and reads their controls without binding an item, so the values
// seen are those a form has right after it was built.
class SettingsFormLayoutsTest : public UiFormTest {
protected:
  // The reference stays valid for the whole test, also across further calls: when forms_ grows, it
  // moves the owning pointers and not the forms.
  template <class T>
  TForm& Make() {
    SetRequireFormLayouts(true);
    forms_.emplace_back(NewForm<T>(nullptr));
    SetRequireFormLayouts(false);
    return *forms_.back();
  }
  std::vector<std::unique_ptr<TForm>> forms_;
};

// Copies the lines into a vector, so that a whole list is compared at once, order included, and
// printed in full on a mismatch.
std::vector<std::string> LinesOf(const TComboBox& box) {
  std::vector<std::string> lines;
  for (int i = 0; i < box.Items().Count(); ++i) lines.push_back(box.Items()[i]);
  return lines;
}

TEST_F(SettingsFormLayoutsTest, EveryFormHasItsNameAndTheTextureBoxes) {
  // The lambdas name TForm& as their return type because a deduced one would drop the reference
  // and ask for a copy of the form.
  const std::pair<std::function<TForm&()>, const char*> forms[] = {
      {[&]() -> TForm& { return Make<TFilterSettingsForm>(); }, "FilterSettingsForm"},
      {[&]() -> TForm& { return Make<THueSatFilterSettingsForm>(); }, "HueSatFilterSettingsForm"},
      {[&]() -> TForm& { return Make<TBrighContFilterSettingsForm>(); }, "BrighContFilterSettingsForm"},
      {[&]() -> TForm& { return Make<TLevelFilterSettingsForm>(); }, "LevelFilterSettingsForm"},
      {[&]() -> TForm& { return Make<TGeneratorSettingsForm>(); }, "GeneratorSettingsForm"},
      {[&]() -> TForm& { return Make<TSingleSourceItemSettingsForm>(); }, "SingleSourceItemSettingsForm"},
      {[&]() -> TForm& { return Make<TMonoGenSettingsForm>(); }, "MonoGenSettingsForm"},
      {[&]() -> TForm& { return Make<TBlurGeneratorSettingsForm>(); }, "BlurGeneratorSettingsForm"},
      {[&]() -> TForm& { return Make<TNormalMapGenSettingsForm>(); }, "NormalMapGenSettingsForm"},
      {[&]() -> TForm& { return Make<TBlendGeneratorSettingsForm>(); }, "BlendGeneratorSettingsForm"},
      {[&]() -> TForm& { return Make<TMergeGeneratorSettingsForm>(); }, "MergeGeneratorSettingsForm"},
      {[&]() -> TForm& { return Make<TNormalMapMergeGenSettingsForm>(); }, "NormalMapMergeGenSettingsForm"},
  };
  for (const auto& [make, name] : forms) {
    TForm& form = make();
    EXPECT_EQ(form.Name(), name);
    // Two of the boxes stand for the set, and only the number of their lines is checked, not the
    // texts.
    EXPECT_EQ(D::Find<TComboBox>(form, "TextureMinFilterCB").Items().Count(), 6) << name;
    EXPECT_EQ(D::Find<TComboBox>(form, "TextureWrapTCB").Items().Count(), 5) << name;
  }
}

TEST_F(SettingsFormLayoutsTest, TrackBarsHaveTheirLabelsTagsAndRanges) {
  struct Case {
    std::function<TForm&()> make;
    const char* bar;
    const char* label;
    const char* caption;
    // Tags start again at 0 in each form, so a tag tells bars apart only within one form: LowTB
    // and RadiusTB both have 0.
    int tag;
    double min, max;
  };
  // Shorthands for the forms with several rows. Each call builds a new form, so the five level
  // rows look at five forms and no row can influence the next.
  auto hue = [&]() -> TForm& { return Make<THueSatFilterSettingsForm>(); };
  auto level = [&]() -> TForm& { return Make<TLevelFilterSettingsForm>(); };
  auto mono = [&]() -> TForm& { return Make<TMonoGenSettingsForm>(); };
  auto blur = [&]() -> TForm& { return Make<TBlurGeneratorSettingsForm>(); };
  // The labels of the mono form carry their own component names as captions, so RedLab is expected
  // twice in its row. Both LevelTB bars share name and tag but not the range: -20 to 20 in one
  // form, 0 to 10 in the other.
  const Case cases[] = {
      {hue, "HueTB", "HueLab", "Hue:", 0, 0, 1},
      {hue, "SaturationTB", "SaturationLab", "Saturation:", 1, 0, 10},
      {hue, "ValueTB", "ValueLab", "Value:", 2, 0, 2},
      {[&]() -> TForm& { return Make<TBrighContFilterSettingsForm>(); }, "BrightnessTB", "BrightnessLab",
       "Brightness:", 0, -1, 1},
      {[&]() -> TForm& { return Make<TBrighContFilterSettingsForm>(); }, "ContrastTB", "ContrastLab", "Contrast:", 1,
       -2, 0.5},
      {level, "LowTB", "LowLab", "Low:", 0, 0, 1},
      {level, "MiddleTB", "MiddleLab", "Middle:", 1, 0, 1},
      {level, "HighTB", "HighLab", "High:", 2, 0, 1},
      {level, "OutputMinTB", "OutputMinLab", "OutputMin:", 3, 0, 1},
      {level, "OutputMaxTB", "OutputMaxLab", "OutputMax:", 4, 0, 1},
      {mono, "RedTB", "RedLab", "RedLab", 0, 0, 1},
      {mono, "GreenTB", "GreenLab", "GreenLab", 1, 0, 1},
      {mono, "BlueTB", "BlueLab", "BlueLab", 2, 0, 1},
      {mono, "AlphaTB", "AlphaLab", "AlphaLab", 3, 0, 1},
      {blur, "RadiusTB", "RadiusLab", "Radius:", 0, 1, 20},
      {blur, "StepSizeTB", "StepSizeLab", "Step Size:", 1, 0.1, 10},
      {blur, "VarianceTB", "VarianceLab", "Variance:", 2, 0.25, 10},
      {blur, "ValueExpTB", "ValueExpLab", "Value Exponent:", 3, 0, 3},
      {[&]() -> TForm& { return Make<TNormalMapGenSettingsForm>(); }, "LevelTB", "LevelLab", "Level:", 0, -20, 20},
      {[&]() -> TForm& { return Make<TNormalMapMergeGenSettingsForm>(); }, "LevelTB", "LevelLab", "Level:", 0, 0,
       10},
  };
  for (const Case& c : cases) {
    TForm& form = c.make();
    auto& bar = D::Find<TExtFloatTrackBar>(form, c.bar);
    EXPECT_EQ(D::Find<TLabel>(form, c.label).Caption(), c.caption) << c.bar;
    EXPECT_EQ(bar.Tag(), c.tag) << c.bar;
    // The same for all bars, hence no column in the table.
    EXPECT_EQ(bar.Multiplier(), 1000) << c.bar;
    // Compared with a tolerance of a few units in the last place, since bounds such as 0.1 have no
    // exact binary form.
    EXPECT_DOUBLE_EQ(bar.MinValue(), c.min) << c.bar;
    EXPECT_DOUBLE_EQ(bar.MaxValue(), c.max) << c.bar;
  }
  // The blur's bars start at their lower ends but the exponent's, which starts at 0.25.
  TForm& form = blur();
  // The first three values equal the minimums in the table above. ValueExpTB has a minimum of 0,
  // so its 0.25 must come from a stored position and not from the lower end.
  const std::pair<const char*, double> starts[] = {
      {"RadiusTB", 1}, {"StepSizeTB", 0.1}, {"VarianceTB", 0.25}, {"ValueExpTB", 0.25}};
  for (const auto& [bar, start] : starts) EXPECT_DOUBLE_EQ(D::Find<TExtFloatTrackBar>(form, bar).Value(), start);
}

TEST_F(SettingsFormLayoutsTest, BoxesButtonsAndEditsHaveTheirCaptionsAndLines) {
  TForm& filter = Make<TFilterSettingsForm>();
  EXPECT_EQ(D::Find<TLabel>(filter, "SourceLab").Caption(), "Source:");
  EXPECT_EQ(D::Find<TLabel>(filter, "ChannelsLab").Caption(), "Affected Channels:");
  // The user cannot type into the source box; it only displays.
  EXPECT_TRUE(D::Find<TEdit>(filter, "SourceEd").ReadOnly());
  EXPECT_EQ(D::Find<TButton>(filter, "SourceBt").Caption(), "...");
  const char* channels[][2] = {{"rChannelCB", "red"}, {"gChannelCB", "green"}, {"bChannelCB", "blue"},
                               {"aChannelCB", "alpha"}};
  // Each row is a two-element array, which the binding splits into component name and caption.
  for (const auto& [name, caption] : channels) EXPECT_EQ(D::Find<TCheckBox>(filter, name).Caption(), caption);

  TForm& mono = Make<TMonoGenSettingsForm>();
  EXPECT_EQ(D::Find<TCheckBox>(mono, "HasAlphaCB").Caption(), "Has Alpha Channel");
  EXPECT_TRUE(D::Find<TEdit>(mono, "SourceEd").ReadOnly());

  TForm& blur = Make<TBlurGeneratorSettingsForm>();
  // The full list is compared, so an added, missing or moved line fails as well as a changed name.
  EXPECT_EQ(LinesOf(D::Find<TComboBox>(blur, "BlurTypeCB")),
            (std::vector<std::string>{"btAverageCircle", "btAverageSquare", "btGaussian"}));
  EXPECT_EQ(D::Find<TLabel>(blur, "BlurTypeLab").Caption(), "Blur Type:");

  TForm& normal = Make<TNormalMapGenSettingsForm>();
  EXPECT_EQ(D::Find<TLabel>(normal, "MaskLab").Caption(), "Mask:");
  EXPECT_EQ(D::Find<TButton>(normal, "MaskBt").Caption(), "...");
  EXPECT_EQ(D::Find<TCheckBox>(normal, "ExponentialCB").Caption(), "Exponential");

  TForm& blend = Make<TBlendGeneratorSettingsForm>();
  // A reference into the form, valid as long as forms_ holds it.
  const auto& factors = D::Find<TComboBox>(blend, "SourceFactorCB").Items();
  // The expected texts and constants both come from this table, so the layout has to agree with it
  // line by line.
  const auto values = TglcBlendFactorH::Values();
  ASSERT_EQ(factors.Count(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(factors[i], TglcBlendFactorH::ToString(values[i]));
    // Each line carries its GL constant as its object, so the factor can be had from the chosen
    // line without parsing the text. The cast brings the object to the type of the table's values.
    EXPECT_EQ(static_cast<GLenum>(factors.Objects(i)), values[i]);
  }
  // Spelled out because the loop only compares layout and table with each other: if both changed
  // alike, it would still pass.
  EXPECT_EQ(factors[10], "bgConstColor");
  // Only the texts are compared here; the objects are checked for the source box alone.
  EXPECT_EQ(LinesOf(D::Find<TComboBox>(blend, "DestFactorCB")), LinesOf(D::Find<TComboBox>(blend, "SourceFactorCB")));
  // Both boxes have the same lines, so the tag is what tells source (0) from destination (1).
  EXPECT_EQ(D::Find<TComboBox>(blend, "SourceFactorCB").Tag(), 0);
  EXPECT_EQ(D::Find<TComboBox>(blend, "DestFactorCB").Tag(), 1);
  // Compared letter by letter, so bisStrech has to keep this spelling in the layout and here.
  EXPECT_EQ(LinesOf(D::Find<TComboBox>(blend, "ScaleCB")),
            (std::vector<std::string>{"bisNone", "bisRepeat", "bisProportional", "bisStrech"}));
  const char* blendLabels[][2] = {{"ItemsLab", "Items:"},
                                  {"SourceFactorLab", "Source Factor:"},
                                  {"DestFactorLab", "Destination Factor:"},
                                  {"ScaleLab", "Scale:"}};
  for (const auto& [name, caption] : blendLabels) EXPECT_EQ(D::Find<TLabel>(blend, name).Caption(), caption);
  EXPECT_EQ(D::Find<TButton>(blend, "AddItemBt").Caption(), "Add Item");
  EXPECT_EQ(D::Find<TButton>(blend, "DeleteItemBt").Caption(), "Delete Item");
  // Compares addresses: the edit must sit directly in this very panel, not in the form or in a
  // panel nested deeper.
  EXPECT_EQ(D::Find<TEdit>(blend, "SourceEd").Parent(), &D::Find<TPanel>(blend, "ItemCtrlPanel"));

  TForm& merge = Make<TMergeGeneratorSettingsForm>();
  const std::vector<std::string> lines{"None",           "Source 1 Red",   "Source 1 Green", "Source 1 Blue",
                                       "Source 1 Alpha", "Source 2 Red",   "Source 2 Green", "Source 2 Blue",
                                       "Source 2 Alpha", "Fill"};
  const char* boxes[][3] = {{"RedCB", "RedLab", "Red Source:"},
                            {"GreenCB", "GreenLab", "Green Source:"},
                            {"BlueCB", "BlueLab", "Blue Source:"},
                            {"AlphaCB", "AlphaLab", "Alpha Source:"}};
  for (const auto& [box, label, caption] : boxes) {
    EXPECT_EQ(LinesOf(D::Find<TComboBox>(merge, box)), lines);
    // Fill stands at index 9 and must carry 9 as its object too. The last line alone is checked.
    EXPECT_EQ(D::Find<TComboBox>(merge, box).Items().Objects(9), 9) << "objects are the channel choices";
    EXPECT_EQ(D::Find<TLabel>(merge, label).Caption(), caption);
  }
  // Names and tags count the sources from 0 while the captions count from 1, so Source0Bt with tag
  // 0 belongs to the label "Source 1:".
  EXPECT_EQ(D::Find<TButton>(merge, "Source0Bt").Tag(), 0);
  EXPECT_EQ(D::Find<TButton>(merge, "Source1Bt").Tag(), 1);
  EXPECT_EQ(D::Find<TLabel>(merge, "Source0Lab").Caption(), "Source 1:");
  EXPECT_EQ(D::Find<TLabel>(merge, "Source1Lab").Caption(), "Source 2:");

  TForm& normalMerge = Make<TNormalMapMergeGenSettingsForm>();
  // Only the presence of the list is checked, under this name and as a list box.
  EXPECT_NO_THROW(D::Find<TListBox>(normalMerge, "MergeItemsLB"));
  // The panel must be hidden by the time the form is built, as no item has been bound and no line
  // selected.
  EXPECT_FALSE(D::Find<TPanel>(normalMerge, "ItemCtrlPanel").Visible()) << "nothing chosen yet";
}

}  // namespace
}  // namespace tsq::test
