// The forms on a desktop whose font is larger or smaller than the one their stored layouts were
// measured with: each form grows with the font, so that no control is cut off by its parent and
// no text by its control and no list line by the next, from 9 to 18 points: the settings forms,
// the colour dialog, the preview window's top panel, a node window's caption and info line,
// "Select Source" and "Select Item".
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/button.h"
#include "kit/desktop_font.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "tests/support/kit/cut_controls.h"
#include "tests/support/kit/desktop_font_override.h"
#include "tests/support/kit/process_until.h"
#include "tests/ui/node_window_fixture.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/color_form.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/level_filter_settings_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using TFindings = std::vector<std::string>;

// A form made from its stored layout at the font of the moment, freed with the object.
struct TFormDeleter {
  void operator()(TForm* form) const {
    form->BeforeDestruction();
    delete form;
  }
};
using TFormHolder = std::unique_ptr<TForm, TFormDeleter>;

template <class T>
TFormHolder Make() {
  return TFormHolder(NewForm<T>(nullptr));
}

// Shown, with the size it asked for and its controls laid out in it.
bool ShowLaidOut(TForm& form) {
  form.Show();
  return ProcessUntil([&] {
    GtkWidget* window = form.Handle();
    return gtk_widget_get_mapped(window) && !form.SizeRequestPending() &&
           window->allocation.width == form.Width() && window->allocation.height == form.Height();
  });
}

TFindings Labelled(const std::string& what, TFindings findings) {
  for (std::string& finding : findings) finding = what + ": " + finding;
  return findings;
}

class FormsAtDesktopFontTest : public NodeWindowTest {
protected:
  TFindings SettingsFormsCut() {
    const std::pair<std::function<TFormHolder()>, const char*> forms[] = {
        {&Make<TItem2DSettingsForm>, "Item2DSettingsForm"},
        {&Make<THueSatFilterSettingsForm>, "HueSatFilterSettingsForm"},
        {&Make<TBrighContFilterSettingsForm>, "BrighContFilterSettingsForm"},
        {&Make<TLevelFilterSettingsForm>, "LevelFilterSettingsForm"},
        {&Make<TMonoGenSettingsForm>, "MonoGenSettingsForm"},
        {&Make<TBlurGeneratorSettingsForm>, "BlurGeneratorSettingsForm"},
        {&Make<TNormalMapGenSettingsForm>, "NormalMapGenSettingsForm"},
        {&Make<TBlendGeneratorSettingsForm>, "BlendGeneratorSettingsForm"},
        {&Make<TMergeGeneratorSettingsForm>, "MergeGeneratorSettingsForm"},
        {&Make<TNormalMapMergeGenSettingsForm>, "NormalMapMergeGenSettingsForm"},
        {&Make<TItem3DSettingsForm>, "Item3DSettingsForm"},
        {&Make<TCustomShaderSettingsForm>, "CustomShaderSettingsForm"},
        {&Make<TColorForm>, "ColorForm"},
    };
    TFindings found;
    for (const auto& [make, name] : forms) {
      TFormHolder form = make();
      if (!ShowLaidOut(*form)) found.push_back(std::string(name) + " never came up");
      for (std::string& finding : Labelled(name, CutControls(*form))) found.push_back(std::move(finding));
    }
    return found;
  }

  TFindings PreviewTopPanelCut() {
    TFormHolder form = Make<TRenderForm>();
    if (!ShowLaidOut(*form)) return {"the preview window never came up"};
    return Labelled("RenderForm", CutControls(D::Find<TPanel>(*form, "Panel1")));
  }

  // The caption and the info line of a node window, and the dialogs that a drop on it and a
  // source button ask, with lines for both items. The window is as much wider than at the
  // layout's font as the font is larger: a caption as long as the nineteenth item's fits it.
  TFindings NodeWindowAndSourceDialogsCut() {
    auto* texture = AddItem<TOneSlotItem>(80, 80);
    auto* consumer = AddItem<TOneSlotItem>(260, 80);
    consumer->SetCaption("Item 19");
    TItemControl* from = WindowOf(texture);
    TItemControl* to = WindowOf(consumer);
    TFindings found = Labelled("ItemControl", CutControls(*to));
    // The dialogs are made at this font, as the program makes them at start-up.
    delete SelectSourceForm;
    SelectSourceForm = NewForm<TSelectSourceForm>(nullptr);
    script_.AnswerForm([&](TForm& dialog) {
      if (!ShowLaidOut(dialog)) found.push_back("\"Select Source\" never came up");
      for (std::string& finding : Labelled("SelectSourceForm", CutControls(dialog))) found.push_back(finding);
      D::Click(D::Find<TButton>(dialog, "AbortBt"));
    });
    D::DragAndDrop(D::Find<TPaintBox>(*from, "PreviewPB"), D::Find<TPaintBox>(*to, "PreviewPB"));
    if (script_.PendingAnswers() != 0) found.push_back("the drop asked no \"Select Source\"");
    const std::unique_ptr<TSelectItemForm> selectItem(NewForm<TSelectItemForm>(nullptr));
    script_.AnswerForm([&](TForm& dialog) {
      if (!ShowLaidOut(dialog)) found.push_back("\"Select Item\" never came up");
      for (std::string& finding : Labelled("SelectItemForm", CutControls(dialog))) found.push_back(finding);
      D::Click(D::Find<TButton>(dialog, "AbortBt"));
    });
    selectItem->ShowSelect(nullptr, nullptr, true);
    if (script_.PendingAnswers() != 0) found.push_back("no \"Select Item\" was asked");
    from->Close();
    to->Close();
    ProcessEvents();
    return found;
  }
};

TEST_F(FormsAtDesktopFontTest, NothingIsCutFromNineToEighteenPoints) {
  SetRequireFormLayouts(true);
  for (int points : {9, 10, 14, 18}) {
    const TDesktopFontOverride font("Sans " + std::to_string(points));
    SCOPED_TRACE("Sans " + std::to_string(points) + ", layout scale " + std::to_string(LayoutScale()));
    EXPECT_EQ(SettingsFormsCut(), TFindings{});
    EXPECT_EQ(PreviewTopPanelCut(), TFindings{});
    EXPECT_EQ(NodeWindowAndSourceDialogsCut(), TFindings{});
  }
}

}  // namespace
}  // namespace tsq::test
