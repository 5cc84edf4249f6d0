// The custom shader settings form driven through its window: the entry lists and panels, the
// value edits built for a uniform's type, the track bar and the texts that do not parse.
#include <cmath>
#include <limits>

#include "tests/ui/custom_shader_settings_form_fixture.h"

namespace tsq::test {
namespace {

using CustomShaderSettingsForm = CustomShaderFormTest;

// Puts all of text but its last key into the edit without a change, enters the edit, takes
// what read() says now and then presses the last key (a backspace for the empty text): what
// the one change of that key did is what the test sees.
template <class Read>
auto TypeLastKey(TEdit& edit, const std::string& text, Read read) {
  // For "2147483648" the edit starts with "214748364", a valid number, and the typed 8 alone makes
  // it too large. A text of one key starts from an empty edit.
  edit.SetText(text.empty() ? "5" : text.substr(0, text.size() - 1));
  TInputDriver::Focus(edit);
  // The return type auto makes this a copy, so the key pressed next cannot alter what is compared
  // later.
  auto before = read();
  if (text.empty())
    TInputDriver::PressKey(edit, GDK_BackSpace);
  else
    TInputDriver::Type(edit, text.substr(text.size() - 1));
  // Makes sure the key arrived. A key filtered out by the edit would leave the value unchanged
  // too, and a test for no change would pass for the wrong reason.
  EXPECT_EQ(edit.Text(), text);
  return before;
}

// Walks one stage through its life: the empty form, a stage added and made current, renamed and
// deleted. Along the way the lists, the panels and the item must agree.
TEST_F(CustomShaderSettingsForm, ANewItemShowsNoSourcesAndItsFirstStageIsANewShader) {
  TCustomShaderItem* item = BoundItem();
  EXPECT_EQ(form_->Name(), "CustomShaderSettingsForm");
  EXPECT_EQ(form_->GetItem(), item);
  EXPECT_TRUE(Lines("SourcesLB").empty());
  EXPECT_TRUE(Lines("ShadersLB").empty());
  EXPECT_EQ(Find<TEdit>("WidthEd").Text(), "1024");
  EXPECT_EQ(Find<TComboBox>("FormatCB").Text(), "Auto");
  for (const char* hidden : {"SourcePanel", "ShaderPanel", "UniformsPanel", "PropertiesPanel", "UniformPanel"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_FALSE(Find<TButton>("DelSourceBt").Enabled());
  EXPECT_FALSE(Find<TButton>("DelShaderBt").Enabled());

  const TStrings& formats = Find<TComboBox>("FormatCB").Items();
  ASSERT_EQ(formats.Count(), 5);
  EXPECT_EQ(formats[4], "LumAlpha");
  // Each line carries its format as the object beside the text, so this checks the pair and not
  // just the name. The shader types below are held the same way.
  EXPECT_EQ(static_cast<TglBitmapFormat>(formats.Objects(4)), tfLuminance8Alpha8ub2);
  const TStrings& types = Find<TComboBox>("ShaderTypeCB").Items();
  ASSERT_EQ(types.Count(), 2);
  EXPECT_EQ(types[0], "stFragment");
  EXPECT_EQ(static_cast<GLenum>(types.Objects(1)), static_cast<GLenum>(GL_VERTEX_SHADER));
  const TStrings& uniformTypes = Find<TComboBox>("UniformTypeCB").Items();
  ASSERT_EQ(uniformTypes.Count(), 22);
  EXPECT_EQ(uniformTypes[21], "utDMat4");

  Click("AddShaderBt");
  EXPECT_EQ(Lines("ShadersLB"), std::vector<std::string>{"new Shader"});
  EXPECT_EQ(Find<TListBox>("ShadersLB").ItemIndex(), 0);
  EXPECT_EQ(form_->CurrentShader(), item->GetShader(0));
  for (const char* shown : {"ShaderPanel", "UniformsPanel", "PropertiesPanel"}) EXPECT_TRUE(Shown(shown)) << shown;
  EXPECT_FALSE(Shown("ShowErrorsBt")) << "a stage without problems";
  EXPECT_TRUE(Shown("ShowSourceBt"));
  EXPECT_EQ(Find<TEdit>("ShaderNameEd").Text(), "new Shader");
  EXPECT_EQ(Find<TComboBox>("ShaderTypeCB").Text(), "stFragment");
  auto& stages = Find<TPanel>("ShadersPanel");
  // The panels are placed relative to the list of stages, with gaps of 8: the uniforms below it,
  // the stage's own panel to its right.
  EXPECT_EQ(Find<TPanel>("UniformsPanel").Top(), stages.Top() + stages.Height() + 8);
  EXPECT_EQ(Find<TPanel>("ShaderPanel").Left(), stages.Left() + stages.Width() + 8);
  EXPECT_EQ(Find<TPanel>("ShaderPanel").Top(), stages.Top());

  Retype("ShaderNameEd", "Blur");
  EXPECT_EQ(item->GetShader(0)->Name(), "Blur");
  EXPECT_EQ(Lines("ShadersLB"), std::vector<std::string>{"Blur"});
  Click("DelShaderBt");
  EXPECT_EQ(item->GetShaderCount(), 0);
  EXPECT_EQ(form_->CurrentShader(), nullptr);
  EXPECT_FALSE(Shown("ShaderPanel"));
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// A delete button is enabled exactly while an entry of its list is current; a stage that is
// chosen shows its uniforms without choosing one.
TEST_F(CustomShaderSettingsForm, EachDeleteButtonIsEnabledOnlyWhileAnEntryOfItsListIsCurrent) {
  BoundItem();
  Click("AddShaderBt");
  // The stage is needed first, since the uniforms belong to the current stage and their panel is
  // hidden without one.
  EXPECT_FALSE(Find<TButton>("DelUniformBt").Enabled()) << "a new stage has no uniform";
  struct Case {
    const char* add;
    const char* del;
    const char* list;
  };
  // The stages come last: deleting them also takes away the panel on which uniforms are added and
  // deleted.
  const Case cases[] = {
      {"AddUniformBt", "DelUniformBt", "UniformsLB"},
      {"AddSourceBt", "DelSourceBt", "SourcesLB"},
      {"AddShaderBt", "DelShaderBt", "ShadersLB"},
  };
  for (const Case& c : cases) {
    // The new entry becomes current, which enables the button. The list of stages then holds two,
    // this one and the one from the start, so after the first deletion another must become
    // current, or the loop below would click a disabled button without end.
    Click(c.add);
    EXPECT_TRUE(Find<TButton>(c.del).Enabled()) << c.del << " after " << c.add;
    while (!Lines(c.list).empty()) Click(c.del);
    EXPECT_FALSE(Find<TButton>(c.del).Enabled()) << c.del << " with " << c.list << " empty";
  }
  // A stage chosen after another stage's uniform was current has none of its own chosen.
  Click("AddShaderBt");
  Click("AddUniformBt");
  Click("AddShaderBt");
  EXPECT_TRUE(Lines("UniformsLB").empty());
  EXPECT_FALSE(Find<TButton>("DelUniformBt").Enabled());
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(CustomShaderSettingsForm, ValueEditsFollowTheUniformsType) {
  TCustomShaderItem* item = BoundItem();
  Click("AddShaderBt");
  Click("AddUniformBt");
  // Choosing another type replaces the value inside the uniform, not the uniform, so this pointer
  // serves for the whole test.
  TCustomShaderItem::TUniform* uniform = item->GetShader(0)->GetUniform(0);
  ASSERT_EQ(form_->CurrentUniform(), uniform);
  EXPECT_EQ(Lines("UniformsLB"), std::vector<std::string>{"uNewUniform"});
  EXPECT_TRUE(ValueEdits().empty()) << "utUnknown has no values";

  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utMat3");
  const TUniformType chosen = uniform->Value().UniformType;
  EXPECT_EQ(chosen, utMat3);
  const std::vector<TEdit*> edits = ValueEdits();
  ASSERT_EQ(edits.size(), 9u);
  // Three columns with two gaps of 4 share the panel's width, in whole pixels.
  const int width = (Find<TPanel>("UniformValuePanel").Width() - 8) / 3;
  for (int k = 0; k < 9; ++k) {
    const TEdit& edit = *edits[static_cast<size_t>(k)];
    EXPECT_EQ(edit.Tag(), k);
    EXPECT_EQ(edit.Width(), width);
    EXPECT_EQ(edit.Height(), 21);
    // The nine elements fill the grid row by row. Element 5 sits in column 2 of row 1: left at 2 *
    // (width + 4), top at 1 * 24 + 24 = 48. The tag checked above is the element's number.
    EXPECT_EQ(edit.Left(), (k % 3) * (width + 4)) << k;
    EXPECT_EQ(edit.Top(), (k / 3) * 24 + 24) << k;
    EXPECT_EQ(edit.Text(), "0.000");
  }
  EXPECT_TRUE(Shown("UniformTransposeCB"));
  D::Click(Find<TCheckBox>("UniformTransposeCB"));
  EXPECT_TRUE(uniform->Value().Transpose);

  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utIVec2");
  // Asked for anew after each change of type, because the form builds new edits and the pointers
  // fetched for the matrix no longer hold.
  ASSERT_EQ(ValueEdits().size(), 2u);
  EXPECT_EQ(ValueEdits()[0]->Text(), "0");
  EXPECT_FALSE(Shown("UniformTransposeCB"));
  EXPECT_FALSE(uniform->Value().Transpose) << "a new type starts from zero";

  // A type given elsewhere: the edits are built anew instead of writing the old kind.
  TUniformValue value = ZeroUniformValue();
  // The rest of the value stays zero, so just the third edit should show something else.
  value.UniformType = utDVec3;
  value.SetDouble(2, 2.5);
  uniform->SetValue(value);
  // The change comes from outside the form, so the notification has to be delivered before the
  // edits can be looked at.
  Settle();
  ASSERT_EQ(ValueEdits().size(), 3u);
  EXPECT_EQ(ValueEdits()[2]->Text(), "2.500");
  EXPECT_EQ(Find<TComboBox>("UniformTypeCB").Text(), "utDVec3");
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(CustomShaderSettingsForm, TheTrackBarMovesTheValueOfTheEditEntered) {
  TCustomShaderItem* item = BoundItem();
  Click("AddShaderBt");
  Click("AddUniformBt");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utVec2");
  TCustomShaderItem::TUniform* uniform = item->GetShader(0)->GetUniform(0);
  EXPECT_FALSE(Shown("TrackBarPanel"));
  // The second of two elements is used so that a write to the wrong index shows: element 0 must
  // stay 0.
  TEdit& second = *ValueEdits()[1];
  D::Focus(second);
  EXPECT_TRUE(Shown("TrackBarPanel"));
  EXPECT_EQ(form_->ValueEdit(), &second);
  auto& bar = Find<TTrackBar>("ValueTrackBar");
  EXPECT_EQ(Find<TEdit>("TrackBarMinEd").Text(), "0.0");
  EXPECT_EQ(Find<TEdit>("TrackBarMaxEd").Text(), "1.0");
  EXPECT_EQ(Find<TEdit>("TrackBarStepEd").Text(), "0.001");
  EXPECT_EQ(bar.Min(), 0);
  // The positions are the range divided by the step, 1.0 / 0.001 = 1000, and a position times the
  // step gives the value: 250 is 0.25.
  EXPECT_EQ(bar.Max(), 1000);
  EXPECT_EQ(bar.Position(), 0);

  D::MoveTrackBar(bar, 250);
  EXPECT_EQ(second.Text(), "0.25");
  EXPECT_FLOAT_EQ(uniform->Value().Float(1), 0.25f);
  EXPECT_FLOAT_EQ(uniform->Value().Float(0), 0.0f);

  // The comma is turned into a point as it is typed. The value 1.5 would be position 1500, so the
  // bar stops at its end of 1000 while edit and uniform keep 1.5.
  Retype(second, "1,5");
  EXPECT_EQ(second.Text(), "1.5");
  EXPECT_FLOAT_EQ(uniform->Value().Float(1), 1.5f);
  EXPECT_EQ(bar.Position(), 1000) << "beyond the range: at its end";
  EXPECT_EQ(second.Text(), "1.5") << "setting the track bar does not write back";

  // An integer element: the track bar writes whole numbers.
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utInt");
  // The edits of the vector were replaced with the type, so the new one is fetched and entered
  // before the bar can write to it.
  TEdit& whole = *ValueEdits()[0];
  D::Focus(whole);
  Retype("TrackBarStepEd", "1");
  Retype("TrackBarMaxEd", "10");
  D::MoveTrackBar(bar, 7);
  EXPECT_EQ(whole.Text(), "7");
  EXPECT_EQ(uniform->Value().Integer(0), 7);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(CustomShaderSettingsForm, TextsThatDoNotParseTurnRedAndChangeNothing) {
  TCustomShaderItem* item = BoundItem();
  Click("AddShaderBt");
  Click("AddUniformBt");
  TCustomShaderItem::TUniform* uniform = item->GetShader(0)->GetUniform(0);
  struct Case {
    const char* type;
    const char* text;
    bool parses;
  };
  // The integer cases sit on the edges of 32 bits: 2147483648 and -2147483649 are one beyond,
  // -2147483648 is the smallest that fits. It must stay the last case, as the check after the loop
  // reads the value it leaves.
  const Case cases[] = {
      {"utFloat", "", false},          {"utFloat", "-", false},
      {"utFloat", "1.2.3", false},     {"utFloat", "-0.5", true},
      {"utDouble", "1.2.3", false},    {"utDouble", "12.125", true},
      {"utInt", "", false},            {"utInt", "-", false},
      {"utInt", "2147483648", false},  {"utInt", "-2147483649", false},
      {"utInt", "99999999999", false}, {"utInt", "-2147483648", true},
  };
  for (const Case& c : cases) {
    D::ChooseLine(Find<TComboBox>("UniformTypeCB"), c.type);
    TEdit& edit = *ValueEdits()[0];
    const TUniformValue before = TypeLastKey(edit, c.text, [&] { return uniform->Value(); });
    EXPECT_EQ(edit.Font().Color(), c.parses ? clBlack : clRed) << c.type << " \"" << c.text << "\"";
    if (!c.parses) {
      EXPECT_TRUE(uniform->Value() == before) << c.type << " \"" << c.text << "\"";
    }
  }
  // The smallest integer has to arrive whole, neither cut off nor wrapped round.
  EXPECT_EQ(uniform->Value().Integer(0), std::numeric_limits<int32_t>::min());

  // Keys that are no part of a number never reach the text.
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utFloat");
  // The letters are dropped and the point is kept, leaving 1.5. In the integer edit further down
  // the point is dropped as well, so 4.2 becomes 42.
  Retype(*ValueEdits()[0], "1a.5e");
  EXPECT_EQ(ValueEdits()[0]->Text(), "1.5");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utInt");
  Retype(*ValueEdits()[0], "4.2");
  EXPECT_EQ(ValueEdits()[0]->Text(), "42");

  // The output size: whole numbers only, nothing stored otherwise.
  for (const char* bad : {"", "-", "4294967297"}) {
    // 4294967297 is 2^32 + 1 and would become a believable width of 1 if it were cut to 32 bits.
    // Its first nine digits still fit, so the last key is what spoils it.
    const int32_t before = TypeLastKey(Find<TEdit>("WidthEd"), bad, [&] { return item->OutputWidth(); });
    EXPECT_EQ(FontColor("WidthEd"), clRed) << bad;
    EXPECT_EQ(item->OutputWidth(), before) << bad;
  }
  // Deleting the old text passes through an empty edit, which counts as an error, so the black at
  // the end also shows that the colour recovers.
  Retype("HeightEd", "300");
  EXPECT_EQ(FontColor("HeightEd"), clBlack);
  EXPECT_EQ(item->OutputHeight(), 300);
  D::Click(Find<TCheckBox>("FixedSizeCB"));
  EXPECT_TRUE(item->FixedSize());
  D::ChooseLine(Find<TComboBox>("FormatCB"), "Luminance");
  EXPECT_EQ(item->OutputFormat(), tfLuminance8ub1);
  // The item has to be computed before its real height can be compared with the size that was
  // entered.
  Settle(item);
  EXPECT_EQ(item->GetHeight(), 300);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(CustomShaderSettingsForm, ATrackBarRangeWithoutPositionsLeavesTheTrackBarAsItWas) {
  BoundItem();
  Click("AddShaderBt");
  Click("AddUniformBt");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utFloat");
  D::Focus(*ValueEdits()[0]);
  auto& bar = Find<TTrackBar>("ValueTrackBar");
  // Gives the bar a position other than its ends, so that a reset or a clamp by one of the bad
  // ranges below would be noticed.
  D::MoveTrackBar(bar, 400);
  struct Case {
    const char* min;
    const char* max;
    const char* step;
  };
  const Case cases[] = {
      {"0.0", "1.0", "0"},      // floor(min / 0) is no position
      {"0.0", "1.0", "-1"},     // nor is a step below 0
      {"0.0", "1.0", "-0"},
      {"0.0", "1000", "0.000001"},  // 10^9 positions
      {"2", "1", "0.1"},        // min above max
      {"0.0", "1.0", "1.2.3"},  // no number at all
  };
  for (const Case& c : cases) {
    // Minimum and maximum are set first and the step is typed last, so the whole range is judged
    // as one at the step's final key.
    Find<TEdit>("TrackBarMinEd").SetText(c.min);
    Find<TEdit>("TrackBarMaxEd").SetText(c.max);
    TypeLastKey(Find<TEdit>("TrackBarStepEd"), c.step, [] { return 0; });
    // The three edits are judged together: all of them turn red even where a single text is at
    // fault, as with a step of 0.
    for (const char* edit : {"TrackBarMinEd", "TrackBarMaxEd", "TrackBarStepEd"})
      EXPECT_EQ(FontColor(edit), clRed) << c.min << " " << c.max << " " << c.step << ": " << edit;
    EXPECT_FALSE(form_->TrackBarValid());
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 1000);
    EXPECT_EQ(bar.Position(), 400);
    D::MoveTrackBar(bar, 400);
    EXPECT_EQ(ValueEdits()[0]->Text(), "0.4") << "the track bar writes nothing meanwhile";
  }
  Find<TEdit>("TrackBarMinEd").SetText("0.0");
  Find<TEdit>("TrackBarMaxEd").SetText("1.0");
  // A good step ends the state of error. While it is typed the text is first "0", which is refused
  // like the first case, and the finished 0.1 gives 1.0 / 0.1 = 10 positions.
  Retype("TrackBarStepEd", "0.1");
  EXPECT_TRUE(form_->TrackBarValid());
  EXPECT_EQ(FontColor("TrackBarStepEd"), clBlack);
  EXPECT_EQ(bar.Max(), 10);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
