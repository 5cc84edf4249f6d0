// The preview window as the user meets it with 2D items added from the main window: an item that
// has no result yet shows the black background, and its picture is fitted once it has one.
#include <gtest/gtest.h>

#include <string>

#include "gl/render_control.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "preview_frames.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/context_surface.h"
#include "ui/level_filter_settings_form.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

class Preview2DScenarioTest : public UserScenarioTest {
protected:
  TRenderControl& Surface() { return *ContextSurface(*RenderForm->Context()); }

  // A frame of what the preview shows once every item has settled.
  TPreviewFrame Frame(TPreviewFrames& frames) {
    // As when the window is uncovered: the frame comes even when nothing changed.
    Surface().Invalidate();
    return frames.Next(AllItemsSettled);
  }
};

TEST_F(Preview2DScenarioTest, ANewFilterWithoutASourceShowsTheBackgroundUntilItIsLinked) {
  const std::string wide = WritePicture("wide.png", 120, 40, [](int, int) { return TRgba{230, 40, 10, 255}; }, ftPNG);
  TPreviewFrames frames;
  TTextureItem* texture = AddTextureFromMenu(dialogs_, wide);
  ASSERT_NE(texture, nullptr);
  // The view fitted to the texture, whatever came before.
  D::DoubleClickAt(Surface(), 20, 20);
  const TPreviewFrame fitted = Frame(frames);
  ASSERT_GT(fitted.LitCount(), 0);

  M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  ASSERT_EQ(RenderForm->Item(), LastItem());
  EXPECT_EQ(Frame(frames).LitCount(), 0) << "the filter has no result, yet something was drawn";

  PickInItemPicker(dialogs_, texture->Caption());
  D::Click(D::Find<TButton>(*LevelFilterSettingsForm, "SourceBt"));
  const TPreviewFrame linked = Frame(frames);
  EXPECT_EQ(linked.LitCount(), fitted.LitCount()) << "the filter's picture fitted as the texture's";
  EXPECT_EQ(linked.LitCentroid(), fitted.LitCentroid());
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
