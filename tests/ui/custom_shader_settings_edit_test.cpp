// A custom shader item built and debugged through its settings form alone, the colours of the
// entry lines, and the entries that the form must let go of before they are freed.
#include <cmath>
#include <map>

#include "kit/color_contrast.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"
#include "tests/ui/custom_shader_settings_form_fixture.h"

namespace tsq::test {
namespace {

using testing_bitmap::PixelAt;
using CustomShaderSettingsEdit = CustomShaderFormTest;

// Follows one item from empty to computed: a source, two stages, a uniform and a property are
// entered through the controls, and the pixels read back show whether the entries reached the
// shader. Later steps rely on the earlier ones, such as the property on the chosen class.
TEST_F(CustomShaderSettingsEdit, AWholeItemIsBuiltThroughTheForm) {
  TTextureItem* picture = Texture(4, 3, 7);
  TCustomShaderItem* item = BoundItem();

  Click("AddSourceBt");
  EXPECT_EQ(Lines("SourcesLB"), std::vector<std::string>{"Source 1"});
  EXPECT_TRUE(Shown("SourcePanel"));
  // The answer is queued before the click, because the picker opens during the click and the
  // script must already know what to choose.
  AnswerPicker(PickerLine(picture));
  Click("SourceBt");
  EXPECT_EQ(item->GetSourceItem(0)->Item(), picture);
  EXPECT_EQ(Find<TEdit>("SourceEd").Text(), picture->Caption());
  Retype("SourceUniformNameEd", "uSource");
  EXPECT_EQ(Lines("SourcesLB"), std::vector<std::string>{"uSource"});

  AddStageThroughForm("stVertex", Example("tint.shdr"), "TintVert");
  AddStageThroughForm("stFragment", Example("tint.shdr"), "TintFrag");
  EXPECT_EQ(Lines("ShadersLB"), (std::vector<std::string>{"new Shader", "new Shader"}));
  // Kept for the rest of the test; the stage is renamed nowhere and not removed, so later checks
  // read its state through this pointer.
  TCustomShaderItem::TShaderItem* fragment = item->GetShader(1);
  EXPECT_EQ(item->GetShader(0)->ShaderType(), static_cast<GLenum>(GL_VERTEX_SHADER));
  EXPECT_EQ(item->GetShader(0)->ShaderClass(), "TintVert");
  EXPECT_EQ(fragment->ShaderClass(), "TintFrag");
  EXPECT_EQ(Find<TEdit>("ShaderFileEd").Text(), Example("tint.shdr"));
  EXPECT_EQ(Lines("PropertiesLB"), std::vector<std::string>{"Invert"});

  Click("AddUniformBt");
  Retype("UniformNameEd", "uTint");
  EXPECT_EQ(Lines("UniformsLB"), std::vector<std::string>{"uTint"});
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utVec4");
  // Element 1 is left out here and set by the track bar below, so both ways of entering a value
  // take part in one vector.
  for (int k : {0, 2, 3}) Retype(*ValueEdits()[static_cast<size_t>(k)], "1");
  // The track bar writes to the edit that was entered last. With the default step of 0.001,
  // position 250 makes the second element 0.25, the green factor in the table below.
  D::Focus(*ValueEdits()[1]);
  D::MoveTrackBar(Find<TTrackBar>("ValueTrackBar"), 250);
  // Waits for the computation first; before it the stage's error level would say nothing about the
  // finished program.
  Settle(item);
  EXPECT_EQ(fragment->ErrorLevel(), 0) << fragment->ErrorText();

  auto source = ReadBack(*picture);
  // Reads the item back and compares all 12 pixels of the 4 x 3 picture with the sum done by hand.
  // A green of 200 becomes 200 * 0.25 = 50, and 255 - 50 = 205 when inverted; alpha is not
  // inverted. An ASSERT in here leaves just the lambda, not the test.
  auto expect = [&](bool invert) {
    auto result = ReadBack(*item);
    ASSERT_EQ(result->GetWidth(), 4);
    const double tint[4] = {1, 0.25, 1, 1};
    for (int64_t i = 0; i < 12; ++i) {
      const TglBitmapPixel in = PixelAt(*source, i), out = PixelAt(*result, i);
      const double channels[4] = {double(in.data.r), double(in.data.g), double(in.data.b), double(in.data.a)};
      const double got[4] = {double(out.data.r), double(out.data.g), double(out.data.b), double(out.data.a)};
      for (int c = 0; c < 4; ++c) {
        double want = channels[c] * tint[c];
        if (invert && c < 3) want = 255 - want;
        // The tolerance leaves room for rounding to whole steps: 101 * 0.25 is 25.25, which a byte
        // cannot hold.
        ASSERT_NEAR(got[c], want, 1.5) << "pixel " << i << " channel " << c << (invert ? " inverted" : "");
      }
    }
  };
  expect(false);

  ClickLine("PropertiesLB", 0);
  EXPECT_TRUE(Shown("PropertyPanel"));
  EXPECT_EQ(Find<TEdit>("PropertyValueEd").Text(), "False");
  Retype("PropertyValueEd", "True");
  Settle(item);
  expect(true);

  // The stage's texts, read in the viewer.
  ClickLine("ShadersLB", 0);
  ClickLine("ShadersLB", 1);
  EXPECT_FALSE(Shown("ShowErrorsBt"));
  const std::string glsl = ViewerText("ShowSourceBt");
  EXPECT_EQ(glsl, fragment->Source());
  EXPECT_NE(glsl.find("uTint"), std::string::npos) << glsl;
  // The script records each dialog it answers, so the last entry is the viewer that was opened
  // just now.
  const TDialogQuestion& shown = script_.Questions().back();
  EXPECT_EQ(shown.Kind, TDialogKind::dkForm);
  EXPECT_EQ(shown.Text, "ErrorForm");
  EXPECT_EQ(ErrorForm->Width(), 595);
  EXPECT_EQ(ErrorForm->Height(), 380);
  EXPECT_EQ(std::abs(ErrorForm->ErrorMemo().Font().Height()), 13) << "pixels";
  EXPECT_EQ(ErrorForm->ErrorMemo().Font().Name(), "Monospace");

  ClickLine("UniformsLB", 0);
  // The shader declares no uniform of this name, which shows up once the item is computed again.
  // The stage is then chosen anew, as above, to reach its buttons.
  Retype("UniformNameEd", "uMissing");
  Settle(item);
  ClickLine("ShadersLB", 0);
  ClickLine("ShadersLB", 1);
  EXPECT_TRUE(Shown("ShowErrorsBt"));
  EXPECT_EQ(ViewerText("ShowErrorsBt"), "invalid uniform name: uMissing");
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(CustomShaderSettingsEdit, ProblemsColourTheLinesAndLabelsOnceTheItemIsComputed) {
  TCustomShaderItem* item = BoundItem();
  Click("AddSourceBt");
  Retype("SourceUniformNameEd", "uNoSuchSampler");
  AddStageThroughForm("stFragment", Example("mix_sources.shdr"), "");
  Click("AddUniformBt");
  Retype("UniformNameEd", "uLacking");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utFloat");
  EXPECT_EQ(FontColor("UniformNameLab"), clBlack) << "not known before the program is linked";
  Settle(item);
  // A missing uniform and a missing sampler are problems of their entries, not of the computation:
  // the item must still come out normal.
  ASSERT_EQ(item->Status(), isNormal);

  EXPECT_EQ(item->GetShader(0)->GetUniform(0)->State(), usNotFound);
  EXPECT_EQ(FontColor("UniformNameLab"), clRed);
  EXPECT_EQ(FontColor("UniformValueLab"), clBlack);
  // Unselected, each line shows its problem's own colour (a selected one is lightened to read on
  // the selection: LinesAreDrawnInTheColourOfTheirProblem).
  for (const char* list : {"UniformsLB", "ShadersLB", "SourcesLB"}) Find<TListBox>(list).SetItemIndex(-1);
  // The selection was taken away just before, so the lists must be repainted before their pixels
  // are read.
  RaiseForReading(*host_);
  auto& uniforms = Find<TListBox>("UniformsLB");
  EXPECT_TRUE(ListLineHasColour(uniforms, 0, clRed)) << "the uniform's line";
  auto& stages = Find<TListBox>("ShadersLB");
  EXPECT_EQ(item->GetShader(0)->ErrorLevel(), 1);
  // The colours differ by level: the uniform that was not found is red, while the stage that holds
  // it has error level 1 and gets the warning colour.
  EXPECT_TRUE(ListLineHasColour(stages, 0, kWarningColor, 40)) << "a stage with uniform problems";
  auto& sources = Find<TListBox>("SourcesLB");
  EXPECT_TRUE(ListLineHasColour(sources, 0, clRed)) << "a sampler the program lacks";
  ClickLine("SourcesLB", 0);
  EXPECT_EQ(FontColor("SourceUniformNameLab"), clRed);

  // Named as the program has it: black again after the next computation.
  Retype("SourceUniformNameEd", "uSource0");
  // Renaming alone does not settle the matter; the label's colour follows the program that the
  // next computation links.
  Settle(item);
  EXPECT_EQ(FontColor("SourceUniformNameLab"), clBlack);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// Calls the drawing function on a bitmap of its own, without the form, so that states such as
// focus and selection can be set freely and each pixel can be examined.
TEST_F(CustomShaderSettingsEdit, LinesAreDrawnInTheColourOfTheirProblem) {
  TBitmap bitmap(120, 18);
  TCanvas& canvas = bitmap.Canvas();
  const TColor background = RGBToColor(0x60, 0x60, 0x60);
  struct Case {
    TLineProblem problem;
    bool selected;
    TColor text;
  };
  // Unselected lines here: a selected one is drawn on the selection's colour (below).
  const Case cases[] = {
      {TLineProblem::lpError, false, clRed},
      {TLineProblem::lpWarning, false, kWarningColor},
      {TLineProblem::lpNone, true, clWhite},
      {TLineProblem::lpNone, false, clBlack},
  };
  EXPECT_EQ(kWarningColor, RGBToColor(0xEA, 0xBB, 0x00));
  for (const Case& c : cases) {
    canvas.Brush().Color = background;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    TOwnerDrawState state;
    if (c.selected) state.Include(TOwnerDrawStateType::odSelected);
    DrawProblemLine(canvas, "WWWWWW", Rect(0, 0, 120, 18), state, c.problem, background);
    // Smoothed glyph edges lie between text and background, never near another line colour.
    std::map<TColor, int> near;
    for (uint32_t pixel : bitmap.ReadPixels()) {
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // The four candidates lie much further apart than 24 in at least one channel, so a pixel
      // counts for one of them at most. The background of 0x60 is near none.
      for (TColor candidate : {clRed, kWarningColor, clWhite, clBlack})
        if (std::abs(r - ColorRed(candidate)) < 24 && std::abs(g - ColorGreen(candidate)) < 24 &&
            std::abs(b - ColorBlue(candidate)) < 24)
          ++near[candidate];
    }
    EXPECT_GT(near[c.text], 3) << static_cast<int>(c.problem) << " " << c.selected;
    // Reading near[c.text] above creates its entry even when no pixel matched, so a size of 1
    // means that no other candidate colour turned up.
    EXPECT_EQ(near.size(), 1u) << static_cast<int>(c.problem) << " " << c.selected;
  }
  // A selected problem line stays readable on the selection's dark blue (GTK's default theme)
  // and on a dark grey, and still shows its problem's colour: reddish for an error, amber for a
  // warning.
  for (const TColor selection : {RGBToColor(75, 105, 131), background}) {
    for (const TLineProblem problem : {TLineProblem::lpError, TLineProblem::lpWarning}) {
      canvas.Brush().Color = selection;
      canvas.Brush().Style = TBrushStyle::bsSolid;
      TOwnerDrawState selected;
      selected.Include(TOwnerDrawStateType::odSelected);
      DrawProblemLine(canvas, "WWWWWW", Rect(0, 0, 120, 18), selected, problem, selection);
      // Takes the pixel that stands out most from the selection as the text's colour, since
      // smoothed edges are blends with the selection. The start of 1 is the contrast of a colour
      // with itself, so plain background is passed over.
      double best = 1;
      TColor text = selection;
      for (uint32_t pixel : bitmap.ReadPixels()) {
        const TColor colour = RGBToColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        if (ContrastRatio(colour, selection) > best) {
          best = ContrastRatio(colour, selection);
          text = colour;
        }
      }
      // Lightening towards white brings red and blue together, and pure white would give 0. If no
      // text was drawn, text is still the selection: 75 - 131 = -56 for the blue and 0 for the
      // grey, both of which fail.
      const int hue = ColorRed(text) - ColorBlue(text);
      EXPECT_GE(best, 3.0) << static_cast<int>(problem) << " on " << selection;
      EXPECT_GT(hue, 40) << "the problem's colour is lost: " << static_cast<int>(problem);
      if (problem == TLineProblem::lpError) {
        EXPECT_GT(ColorRed(text) - ColorGreen(text), 40) << "not reddish";
      }
    }
  }
  // A focused line gets its frame.
  TOwnerDrawState focused;
  focused.Include(TOwnerDrawStateType::odFocused);
  canvas.Brush().Color = clWhite;
  // The text is empty, so the white brush must fill the middle, and the blue at the left edge can
  // come just from the frame. The mask drops the top byte of the pixel.
  DrawProblemLine(canvas, "", Rect(0, 0, 120, 18), focused, TLineProblem::lpNone, clBlue);
  EXPECT_EQ(bitmap.GetPixel(0, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(bitmap.GetPixel(60, 9) & 0xFFFFFF, 0xFFFFFFu);
}

// Brings entries into the form's hands and then replaces or frees them in several ways: another
// item, a reload, another class, a deleted item. After each the form must have dropped its
// pointers and still work with what is there now.
TEST_F(CustomShaderSettingsEdit, NoEntryIsHeldAcrossAChangeThatFreesIt) {
  // Another item bound while entries of the first are current; the first then deleted.
  TCustomShaderItem* first = BoundItem();
  Click("AddSourceBt");
  Click("AddShaderBt");
  Click("AddUniformBt");
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utFloat");
  // Entering the edit makes it the form's current value edit, so that the change of item has
  // something to let go of.
  D::Focus(*ValueEdits()[0]);
  TCustomShaderItem* second = NewItem();
  second->AddShader();
  second->GetShader(0)->AddUniform();
  form_->SetItem(second);
  EXPECT_EQ(form_->CurrentUniform(), nullptr);
  EXPECT_EQ(form_->ValueEdit(), nullptr);
  // A hook left behind would call the form for an entry it no longer shows.
  EXPECT_FALSE(static_cast<bool>(first->GetShader(0)->OnChange)) << "unhooked";
  EXPECT_FALSE(static_cast<bool>(first->GetShader(0)->GetUniform(0)->OnChange));
  // After this line first and its entries are gone; the checks on them have to come before it.
  ItemList().Remove(first);
  ClickLine("ShadersLB", 0);
  ClickLine("UniformsLB", 0);
  EXPECT_EQ(form_->CurrentUniform(), second->GetShader(0)->GetUniform(0));
  D::ChooseLine(Find<TComboBox>("UniformTypeCB"), "utInt");
  Retype(*ValueEdits()[0], "12");
  EXPECT_EQ(second->GetShader(0)->GetUniform(0)->Value().Integer(0), 12);

  // A reload and a class change rebuild the properties while one is selected.
  AddStageThroughForm("stFragment", Example("tint.shdr"), "TintFrag");
  TCustomShaderItem::TShaderItem* stage = second->GetShader(1);
  for (const char* change : {"reload", "class"}) {
    ClickLine("PropertiesLB", 0);
    ASSERT_EQ(form_->CurrentProperty(), stage->GetProperty(0)) << change;
    // The stage's buttons sit on its panel, which the property's panel replaces: the changes
    // come as events that were on their way.
    auto& classes = Find<TComboBox>("ShaderClassCB");
    if (std::string(change) == "reload") {
      form_->ShaderFileReloadBtClick(nullptr);
    } else {
      // The line is set by code and the handler called by hand, in place of a choice by the user.
      classes.SetItemIndex(classes.Items().IndexOf("TintVert"));
      form_->ShaderClassCBChange(&classes);
    }
    EXPECT_EQ(form_->CurrentProperty(), nullptr) << change;
    EXPECT_FALSE(Shown("PropertyPanel")) << change;
    // A change of the value edit that arrives late writes nowhere.
    form_->PropertyValueEdChange(&Find<TEdit>("PropertyValueEd"));
    // Goes back to the class that has the property, since the steps after the loop need it.
    if (std::string(change) == "class") {
      classes.SetItemIndex(classes.Items().IndexOf("TintFrag"));
      form_->ShaderClassCBChange(&classes);
      EXPECT_EQ(Lines("PropertiesLB"), std::vector<std::string>{"Invert"});
    }
  }
  ClickLine("PropertiesLB", 0);
  Retype("PropertyValueEd", "True");
  // The property is fetched again through the stage, because the rebuilding above replaced the
  // earlier one.
  EXPECT_EQ(stage->GetProperty(0)->Value().AsString(), "True");

  // The item deleted while the form shows it.
  Settle(second);
  ItemList().Remove(second);
  EXPECT_EQ(form_->Item(), nullptr);
  EXPECT_EQ(form_->CurrentShader(), nullptr);
  EXPECT_FALSE(Shown("ShaderPanel"));
  // Called without the item, which no longer exists: this just delivers the notifications still
  // waiting, and none of them may reach the deleted entries.
  Settle();
  TCustomShaderItem* third = BoundItem();
  Click("AddShaderBt");
  EXPECT_EQ(third->GetShaderCount(), 1);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
