// A custom shader item as a user builds it, through the main window only: two pictures of our
// own as its sources, the example file that mixes them as its stage, the mixing uniform moved on
// the track bar, then the file broken on disk, its errors shown in red and in the text viewer,
// and the file fixed and reloaded. What is checked is what shows: the node windows, the docked
// form's lists and buttons, the viewer's text and the preview's pixels.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "items/custom_shader_stage.h"
#include "kit/button.h"
#include "kit/color.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/list_box.h"
#include "kit/memo.h"
#include "kit/panel.h"
#include "kit/track_bar.h"
#include "preview_frames.h"
#include "program_forms_fixture.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/render_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;
using TRgba = std::array<uint8_t, 4>;

class ScenarioCustomShaderTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    frames_ = std::make_unique<TPreviewFrames>();
  }
  void TearDown() override {
    frames_.reset();
    ProgramFormsTest::TearDown();
  }

  TCustomShaderSettingsForm& Form() { return *CustomShaderSettingsForm; }
  template <class T>
  T& Find(const std::string& name) {
    return D::Find<T>(Form(), name);
  }
  void Click(const std::string& name) { D::Click(Find<TControl>(name)); }
  bool Shown(const std::string& name) { return gtk_widget_get_visible(Find<TControl>(name).Handle()) != 0; }

  // The value edits that the form built for the selected uniform.
  std::vector<TEdit*> ValueEdits() {
    std::vector<TEdit*> edits;
    auto& panel = Find<TPanel>("UniformValuePanel");
    for (int i = 0; i < panel.ControlCount(); ++i)
      if (auto* edit = dynamic_cast<TEdit*>(panel.Controls(i))) edits.push_back(edit);
    return edits;
  }

  // The text that the viewer shows after a click on the button.
  std::string ViewerText(const std::string& button) {
    return ViewerTextShownBy(dialogs_, [&] { Click(button); });
  }

  // Every item computed and the forms up to date.
  void Settle() {
    EXPECT_TRUE(ProcessWithIdleUntil(EveryItemReady));
    D::ProcessEvents();
  }

  TempDir dir_;
  std::unique_ptr<TPreviewFrames> frames_;
};

void ExpectColour(const TRgba& shown, std::array<double, 3> expected, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], expected[c], 3) << what << " channel " << c;
}

TEST_F(ScenarioCustomShaderTest, TwoSourcesMixedOnTheTrackBarAndABrokenFileShownThenFixed) {
  const std::array<uint8_t, 3> red{230, 30, 20}, blue{20, 40, 220};
  WriteSolidPicture(dir_.File("red.png"), red);
  WriteSolidPicture(dir_.File("blue.png"), blue);
  ASSERT_NE(AddTextureFromMenu(dialogs_, dir_.File("red.png")), nullptr);
  ASSERT_NE(AddTextureFromMenu(dialogs_, dir_.File("blue.png")), nullptr);
  const std::string redCaption = WindowCaption(*NodeWindows()[0]);
  const std::string blueCaption = WindowCaption(*NodeWindows()[1]);

  M::Choose(*MainForm, "&Items/&Add Item/Custom");
  ASSERT_EQ(NodeWindows().size(), 3u);
  EXPECT_EQ(MainForm->ActiveItemControl(), NodeWindows()[2]);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), &Form());
  EXPECT_TRUE(Form().Visible());
  EXPECT_EQ(Lines(Find<TListBox>("SourcesLB")), std::vector<std::string>{});

  // The two sources, each picked and named as the example's samplers.
  for (auto [caption, sampler] : {std::pair{redCaption, "uSource0"}, std::pair{blueCaption, "uSource1"}}) {
    Click("AddSourceBt");
    PickInItemPicker(dialogs_, caption);
    Click("SourceBt");
    EXPECT_EQ(Find<TEdit>("SourceEd").Text(), caption);
    Retype(Find<TEdit>("SourceUniformNameEd"), sampler);
  }
  EXPECT_EQ(Lines(Find<TListBox>("SourcesLB")), (std::vector<std::string>{"uSource0", "uSource1"}));

  // The example file, copied so that it can be broken, as the one fragment stage.
  const std::string shader = dir_.File("mix_sources.shdr");
  const std::string example = ReadWholeFile(std::string(TSQ_SOURCE_DIR) + "/examples/mix_sources.shdr");
  ASSERT_NE(example.find("uMix);"), std::string::npos);
  WriteWholeFile(shader, example);
  Click("AddShaderBt");
  EXPECT_EQ(Lines(Find<TListBox>("ShadersLB")), std::vector<std::string>{"new Shader"});
  dialogs_.AnswerFile(shader);
  Click("ShaderFileBt");
  EXPECT_EQ(Find<TEdit>("ShaderFileEd").Text(), shader);
  EXPECT_EQ(Find<TComboBox>("ShaderTypeCB").Text(), "stFragment");

  // The mixing uniform, moved on the track bar: a quarter, then all of the second source.
  Click("AddUniformBt");
  Retype(Find<TEdit>("UniformNameEd"), "uMix");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utFloat");
  ASSERT_EQ(ValueEdits().size(), 1u);
  TEdit& mix = *ValueEdits()[0];
  D::Focus(mix);
  EXPECT_TRUE(Shown("TrackBarPanel"));
  auto& bar = Find<TTrackBar>("ValueTrackBar");
  D::MoveTrackBar(bar, 250);
  EXPECT_EQ(mix.Text(), "0.25");
  const auto mixed = [&](double t, int c) { return red[size_t(c)] * (1 - t) + blue[size_t(c)] * t; };
  ExpectColour(frames_->Next(EveryItemReady).Centre(), {mixed(0.25, 0), mixed(0.25, 1), mixed(0.25, 2)},
               "a quarter");
  D::MoveTrackBar(bar, 1000);
  EXPECT_EQ(mix.Text(), "1");
  ExpectColour(frames_->Next(EveryItemReady).Centre(), {double(blue[0]), double(blue[1]), double(blue[2])},
               "the second source");
  Settle();
  EXPECT_FALSE(Shown("ShowErrorsBt"));
  auto& stages = Find<TListBox>("ShadersLB");
  EXPECT_FALSE(LineShowsErrorRed(stages, 0));

  // The file broken on disk and reloaded: the stage's line red, its errors in the viewer; fixed
  // and reloaded, the errors go and the preview shows the mix again.
  struct TBreak {
    const char* what;
    std::string text;
    std::string shows;  // the beginning of the error text, or a part of it
  };
  std::string undeclared = example;
  undeclared.replace(undeclared.find("uMix);"), 6, "uMix) * uUndeclared;");
  const TBreak breaks[] = {
      {"the file cannot be parsed", example.substr(0, example.rfind("{$END}")),
       "error while loading file (File=" + shader +
           "; Line=7; Col=1): EengUnexpectedToken (mix_sources.shdr 7:1): unexpected token: (expected $END)"},
      {"the code does not compile", undeclared, "uUndeclared"},
  };
  ClickLine(stages, 0);
  ASSERT_TRUE(Shown("ShaderPanel"));
  for (const TBreak& b : breaks) {
    SCOPED_TRACE(b.what);
    WriteWholeFile(shader, b.text);
    Click("ShaderFileReloadBt");
    Settle();
    ASSERT_TRUE(Shown("ShowErrorsBt"));
    EXPECT_TRUE(LineShowsErrorRed(stages, 0));
    const std::string errors = ViewerText("ShowErrorsBt");
    EXPECT_NE(errors.find(b.shows), std::string::npos) << errors;
    EXPECT_EQ(dialogs_.Questions().back().Text, "ErrorForm");

    WriteWholeFile(shader, example);
    Click("ShaderFileReloadBt");
    ExpectColour(frames_->Next(EveryItemReady).Centre(), {double(blue[0]), double(blue[1]), double(blue[2])},
                 "fixed");
    Settle();
    EXPECT_FALSE(Shown("ShowErrorsBt"));
    EXPECT_FALSE(LineShowsErrorRed(stages, 0));
  }
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
