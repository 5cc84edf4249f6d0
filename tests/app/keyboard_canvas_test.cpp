// The main window from the keyboard, in-process with all the program's forms under a window
// manager: Tab through every docked settings form and on, the node windows taking the focus and
// their keys, the canvas scrolling to the active window, and the tool bar's overflow arrow.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/item_list.h"
#include "kit/application.h"
#include "kit/input_block.h"
#include "kit/panel.h"
#include "kit/list_box.h"
#include "kit/popup_menu.h"
#include "kit/speed_button.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/focus_walk.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/user_resize.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "kit/button.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "ui/settings_form.h"
#include "program_run.h"
#include "tests/support/kit/window_manager_round_trip.h"

// Last: Xlib's macros clash with the names above.
#include <gdk/gdkx.h>

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

bool Inside(const TControl* control, const TControl& root) {
  for (; control != nullptr; control = control->Parent())
    if (control == &root) return true;
  return false;
}

std::vector<TControl*> Without(const std::vector<TControl*>& all, size_t first, size_t end) {
  return std::vector<TControl*>(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(end));
}

// Whether the canvas shows the whole window now, as GTK has laid both out (as much of it as
// fits from its top-left corner, where the canvas is lower than a window).
bool CanvasShows(TItemControl& window) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(MainForm->ItemControlPanel()->Handle());
  const auto shows = [](GtkAdjustment* adjustment, int lower, int upper) {
    const double value = gtk_adjustment_get_value(adjustment);
    const double page = gtk_adjustment_get_page_size(adjustment);
    return lower >= value && std::min<double>(upper, lower + page) <= value + page;
  };
  return shows(gtk_scrolled_window_get_hadjustment(scrolled), window.Left(), window.Left() + window.Width()) &&
         shows(gtk_scrolled_window_get_vadjustment(scrolled), window.Top(), window.Top() + window.Height());
}

std::string Sight(TItemControl& window) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(MainForm->ItemControlPanel()->Handle());
  GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(scrolled);
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(scrolled);
  return "window " + std::to_string(window.Left()) + ", " + std::to_string(window.Top()) + " " +
         std::to_string(window.Width()) + " x " + std::to_string(window.Height()) + "; canvas shows x " +
         std::to_string(gtk_adjustment_get_value(h)) + " + " + std::to_string(gtk_adjustment_get_page_size(h)) +
         " of " + std::to_string(gtk_adjustment_get_upper(h)) + ", y " + std::to_string(gtk_adjustment_get_value(v)) +
         " + " + std::to_string(gtk_adjustment_get_page_size(v)) + " of " + std::to_string(gtk_adjustment_get_upper(v));
}

class KeyboardCanvasTest : public ProgramFormsTest {
protected:
  TItemControl& Add(const std::string& path) {
    M::Choose(*MainForm, "&Items/&Add Item/" + path);
    TItemControl* window = MainForm->ActiveItemControl();
    EXPECT_NE(window, nullptr) << path;
    return *window;
  }

  TControl& CaptionBar(TItemControl& window) { return D::Find<TPanel>(window, "CaptionPan"); }
};

TEST_F(KeyboardCanvasTest, TabVisitsEveryControlOfEveryDockedSettingsFormOnceInLayoutOrderAndMovesOn) {
  const char* const paths[] = {
      "&Filter/&Hue / Saturation", "&Filter/&Brightness / Contrast", "&Filter/&Levels",
      "&Generator/&Monochromatic", "&Generator/&Noise Detection",     "&Generator/&Blur",
      "&Generator/B&lend",         "&Generator/M&erge",              "&Generator/N&ormal Map",
      "&Generator/N&ormal Map Merge", "Custom",                       "&Preview",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    Add(path);
    TSettingsForm* form = MainForm->ActiveSettingsForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return LaidOut(*form) && !TabStops(*form).empty(); }))
        << "the form never showed";
    const std::vector<TControl*> stops = TabStops(*form);
    const size_t n = stops.size();

    D::Focus(*stops.front());
    const std::vector<TControl*> forward = WalkFocus(*form, static_cast<int>(n), false);
    EXPECT_EQ(Names(Without(forward, 0, n - 1)), Names(Without(stops, 1, n)));
    EXPECT_FALSE(Inside(forward.back(), *form)) << "Tab after the last control stays in the form: " << Names(forward);

    D::Focus(*stops.back());
    const std::vector<TControl*> backward = WalkFocus(*form, static_cast<int>(n), true);
    std::vector<TControl*> reversed(stops.rbegin() + 1, stops.rend());
    EXPECT_EQ(Names(Without(backward, 0, n - 1)), Names(reversed));
    EXPECT_FALSE(Inside(backward.back(), *form)) << "Shift+Tab before the first control stays: " << Names(backward);
    // Empty lists too: a new item has no entries in them.
    D::Focus(*stops.front());
    EXPECT_EQ(Names(WalkShowingNoFocus(*form, static_cast<int>(n))), "") << "stops that do not show the focus";
  }
  EXPECT_TRUE(errors_.empty());
}

bool Has(const std::vector<TControl*>& stops, const std::string& name) {
  return std::any_of(stops.begin(), stops.end(), [&](TControl* stop) { return stop->Name() == name; });
}

TEST_F(KeyboardCanvasTest, TheColourSwatchesOfThe3DSettingsAreTabStopsThatReturnAndSpaceOpen) {
  // Tall enough for the whole form, as a user makes it to see every control.
  MainForm->SetBounds(MainForm->Left(), 0, MainForm->Width(), 1000);
  Add("&Preview");
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  ASSERT_NE(form, nullptr);
  TListBox& objects = D::Find<TListBox>(*form, "ObjectsLB");
  const struct {
    int line;  // of "Settings:": the material, then the first light
    std::vector<std::string> swatches;
    const char* hidden;  // a swatch of the other group
  } groups[] = {
      {0, {"MatDiffusePB", "MatAmbientPB", "MatSpecularPB", "MatEmissionPB"}, "LightDiffusePB"},
      {1, {"LightDiffusePB", "LightAmbientPB", "LightSpecularPB"}, "MatDiffusePB"},
  };
  for (const auto& group : groups) {
    SCOPED_TRACE(group.line);
    D::ClickLine(objects, group.line);
    ASSERT_TRUE(ProcessWithIdleUntil([&] {
      const std::vector<TControl*> stops = TabStops(*form);
      return LaidOut(*form) && !MainForm->SizeRequestPending() && Has(stops, group.swatches.back()) &&
             !Has(stops, group.hidden);
    })) << "the swatches are no Tab stops: " << Names(TabStops(*form));
    const std::vector<TControl*> stops = TabStops(*form);
    const size_t n = stops.size();
    D::Focus(*stops.front());
    const std::vector<TControl*> forward = WalkFocus(*form, static_cast<int>(n - 1), false);
    EXPECT_EQ(Names(forward), Names(Without(stops, 1, n)));
    for (const std::string& name : group.swatches) EXPECT_TRUE(Has(stops, name)) << name;
    D::Focus(*stops.front());
    EXPECT_EQ(Names(WalkShowingNoFocus(*form, static_cast<int>(n))), "") << "stops that do not show the focus";
    for (unsigned key : {GDK_Return, GDK_space}) {
      bool asked = false;
      dialogs_.AnswerForm([&](TForm& shown) {
        asked = shown.Caption() == "Color Selector";
        D::PressKey(shown, GDK_Escape);
      });
      TControl& swatch = D::Find<TControl>(*form, group.swatches.front());
      D::Focus(swatch);
      D::PressKey(swatch, key);
      EXPECT_TRUE(asked) << "the key did not open the colour selector: " << key;
    }
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyboardCanvasTest, EveryTabStopOfTheMainWindowShowsItsFocusWithAndWithoutItems) {
  const auto expectShown = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return LaidOut(*MainForm) && !MainForm->SizeRequestPending(); }));
    const std::vector<TControl*> stops = TabStops(*MainForm);
    D::Focus(*stops.front());
    EXPECT_EQ(Names(WalkShowingNoFocus(*MainForm, static_cast<int>(stops.size()))), "")
        << "stops that do not show the focus, of " << Names(stops);
    // And Tab visits exactly those, each once, before it comes round.
    D::Focus(*stops.front());
    std::vector<TControl*> round(stops.begin() + 1, stops.end());
    round.push_back(stops.front());
    std::vector<TControl*> walked = WalkFocus(*MainForm, static_cast<int>(stops.size()), false);
    std::sort(walked.begin(), walked.end());
    std::sort(round.begin(), round.end());
    EXPECT_EQ(Names(walked), Names(round));
  };
  expectShown("an empty project");
  Add("&Filter/&Levels");
  Add("&Generator/&Blur");
  MainForm->ActivateItemControl(nullptr);
  expectShown("items, none of them active");
}

TEST_F(KeyboardCanvasTest, AfterADeleteFromTheContextMenuTheFocusGoesToTheNextNodeWindowThenTheCanvas) {
  TItemControl& first = Add("&Filter/&Levels");
  TItemControl& second = Add("&Generator/&Blur");
  first.SetBounds(40, 20, first.Width(), first.Height());
  second.SetBounds(200, 20, second.Width(), second.Height());
  const auto deleteFocused = [&](TItemControl& window) {
    D::Focus(window);
    auto& menu = D::Find<TPopupMenu>(window, "MainPM");
    D::PressKey(*MainForm, GDK_F10, TShiftState{TShiftStateEnum::ssShift});
    ASSERT_TRUE(ProcessUntil([&] { return menu.IsShown(); })) << "no context menu";
    M::ChoosePopup(menu, "&Delete");
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().size() < 3 && !menu.IsShown(); }));
  };
  deleteFocused(first);
  ASSERT_EQ(NodeWindows().size(), 1u);
  EXPECT_EQ(FocusedControl(*MainForm), &second) << "the focus is not on the next window";
  deleteFocused(second);
  ASSERT_TRUE(NodeWindows().empty());
  TControl* canvas = MainForm->ItemControlPanel();
  EXPECT_EQ(FocusedControl(*MainForm), canvas) << "the focus is not on the canvas";
  EXPECT_EQ(Names(WalkShowingNoFocus(*MainForm, 2)), "") << "the canvas does not show the focus";
  EXPECT_TRUE(errors_.empty());
}

// In a window of its own Tab comes round to the first control again after the last.
void ExpectTabCycle(TForm& form) {
  const std::vector<TControl*> stops = TabStops(form);
  ASSERT_FALSE(stops.empty()) << form.Name();
  const size_t n = stops.size();
  D::Focus(*stops.front());
  std::vector<TControl*> forward(stops.begin() + 1, stops.end());
  forward.push_back(stops.front());
  EXPECT_EQ(Names(WalkFocus(form, static_cast<int>(n), false)), Names(forward)) << form.Name();
  std::vector<TControl*> backward(stops.rbegin(), stops.rend());
  EXPECT_EQ(Names(WalkFocus(form, static_cast<int>(n), true)), Names(backward)) << form.Name();
}

TEST_F(KeyboardCanvasTest, TabGoesRoundEveryControlOfThePreviewWindowAndOfSelectItemOnce) {
  const bool previewShown = RenderForm->Visible();
  RenderForm->Show();
  // A user's keys go to the window that has the keyboard focus. Just after the program's windows
  // came up, the window manager is still handing the focus from one to the other; keys made up
  // for the preview window meanwhile would reach a window that has lost it, where GTK's buttons
  // take every Tab back. The user clicks into the preview window, and the walk begins once the
  // window manager has given it the focus.
  GdkWindow* preview = gtk_widget_get_window(RenderForm->Handle());
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(preview)) << "the window manager does not answer";
  ASSERT_TRUE(Xdotool("windowactivate " + std::to_string(GDK_WINDOW_XID(preview)) + " 2>/dev/null"));
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(preview)) << "the window manager does not answer";
  // Keys go nowhere while a block holds them (a load or a save of the fixture's): the walk waits.
  ASSERT_TRUE(ProcessWithIdleUntil([&] {
    return gtk_window_is_active(GTK_WINDOW(RenderForm->Handle())) && LaidOut(*RenderForm) &&
           !TabStops(*RenderForm).empty() && !TInputBlock::Active();
  })) << "the preview window never had the focus";
  const std::vector<TControl*> previewStops = TabStops(*RenderForm);
  for (const char* mask : {"MaskRedSB", "MaskGreenSB", "MaskBlueSB", "MaskAlphaSB"})
    EXPECT_TRUE(Has(previewStops, mask)) << mask << " is no Tab stop: " << Names(previewStops);
  ExpectTabCycle(*RenderForm);
  EXPECT_EQ(Names(WalkShowingNoFocus(*RenderForm, static_cast<int>(previewStops.size()))), "")
      << "stops that do not show the focus";
  // Space toggles the focused mask button, and the mask follows.
  auto& red = D::Find<TSpeedButton>(*RenderForm, "MaskRedSB");
  D::Focus(red);
  D::PressKey(red, GDK_space);
  EXPECT_FALSE(red.Down()) << "Space did not toggle the mask button";
  D::PressKey(red, GDK_space);
  EXPECT_TRUE(red.Down());
  if (!previewShown) RenderForm->Hide();

  Add("&Filter/&Levels");
  bool walked = false;
  dialogs_.AnswerForm([&](TForm& form) {
    ASSERT_TRUE(ProcessUntil([&] { return LaidOut(form); }));
    ExpectTabCycle(form);
    walked = true;
    D::PressKey(form, GDK_Escape);
  });
  D::Click(D::Find<TButton>(*MainForm->ActiveSettingsForm(), "SourceBt"));
  EXPECT_TRUE(walked);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyboardCanvasTest, NodeWindowsTakeTheFocusShowItAndAnswerArrowsReturnSpaceAndTheMenuKeys) {
  TItemControl& topLeft = Add("&Generator/&Blur");
  TItemControl& topRight = Add("&Generator/&Monochromatic");
  TItemControl& below = Add("&Generator/N&ormal Map");
  // Where a user's drags would put them: a row of two, one under the first.
  topLeft.SetBounds(40, 20, topLeft.Width(), topLeft.Height());
  topRight.SetBounds(200, 30, topRight.Width(), topRight.Height());
  below.SetBounds(50, 150, below.Width(), below.Height());
  ASSERT_EQ(MainForm->ActiveItemControl(), &below);

  // From the tool bar, Tab goes on into the canvas: the first node window takes the focus.
  D::Focus(*MainForm->ToolBar());
  std::vector<TControl*> visited;
  for (int i = 0; i < 60 && FocusedControl(*MainForm) != &topLeft; ++i) {
    D::PressKey(*MainForm, GDK_Tab);
    visited.push_back(FocusedControl(*MainForm));
  }
  ASSERT_EQ(FocusedControl(*MainForm), &topLeft) << "Tab never reached a node window: " << Names(visited);
  EXPECT_NE(CaptionBar(topLeft).Color(), CaptionBar(topRight).Color()) << "the focus is not shown";

  D::PressKey(*MainForm, GDK_Right);
  EXPECT_EQ(FocusedControl(*MainForm), &topRight);
  D::PressKey(*MainForm, GDK_Right);
  EXPECT_EQ(FocusedControl(*MainForm), &topRight) << "no window further right";
  D::PressKey(*MainForm, GDK_Left);
  EXPECT_EQ(FocusedControl(*MainForm), &topLeft);
  D::PressKey(*MainForm, GDK_Down);
  EXPECT_EQ(FocusedControl(*MainForm), &below);
  EXPECT_EQ(CaptionBar(topLeft).Color(), CaptionBar(topRight).Color()) << "the focus left its mark behind";
  D::PressKey(*MainForm, GDK_Up);
  ASSERT_EQ(FocusedControl(*MainForm), &topLeft);

  D::PressKey(*MainForm, GDK_Return);
  EXPECT_EQ(MainForm->ActiveItemControl(), &topLeft);
  EXPECT_EQ(MainForm->ActiveSettingsForm()->Item(), topLeft.Item());
  D::PressKey(*MainForm, GDK_Right);
  D::PressKey(*MainForm, GDK_space);
  EXPECT_EQ(MainForm->ActiveItemControl(), &topRight);

  auto& menu = D::Find<TPopupMenu>(topRight, "MainPM");
  const struct {
    unsigned key;
    TShiftState shift;
  } menuKeys[] = {{GDK_Menu, {}}, {GDK_F10, TShiftState{TShiftStateEnum::ssShift}}};
  for (const auto& [key, shift] : menuKeys) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(ProcessUntil([&] { return FocusedControl(*MainForm) == &topRight; }));
    D::PressKey(*MainForm, key, shift);
    ASSERT_TRUE(ProcessUntil([&] { return menu.IsShown(); })) << "no context menu";
    D::PressKey(*MainForm, GDK_Escape);
    // Closed, and its grab of the pointer let go, as before a user's next key.
    ASSERT_TRUE(ProcessUntil([&] { return !menu.IsShown() && !gdk_pointer_is_grabbed(); }));
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyboardCanvasTest, TheCanvasScrollsToANewNodeWindowAndToTheFocusedOne) {
  // One window dragged far down, and the canvas scrolled down to it as a drag of its scroll bar
  // does: the place of new windows, at the canvas's top, is out of sight.
  TItemControl& far = Add("&Generator/&Blur");
  far.SetBounds(200, 1500, far.Width(), far.Height());
  TItemControlPanel& canvas = *MainForm->ItemControlPanel();
  GtkAdjustment* down = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(canvas.Handle()));
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return gtk_adjustment_get_upper(down) >= 1500; }));
  gtk_adjustment_set_value(down, gtk_adjustment_get_upper(down) - gtk_adjustment_get_page_size(down));
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return CanvasShows(far); })) << Sight(far);

  TItemControl& added = Add("&Filter/&Levels");
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return CanvasShows(added); })) << "the new window is out of sight: " << Sight(added);

  // The focus goes from the new window down to the far one, and the canvas follows it.
  added.SetFocus();
  D::PressKey(*MainForm, GDK_Down);
  ASSERT_EQ(FocusedControl(*MainForm), &far);
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return CanvasShows(far); })) << "the focused window is out of sight: " << Sight(far);
  // And back up: Return makes its item the active one, whose window shows already.
  D::PressKey(*MainForm, GDK_Up);
  ASSERT_EQ(FocusedControl(*MainForm), &added);
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return CanvasShows(added); })) << Sight(added);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyboardCanvasTest, ANarrowMainWindowOffersTheButtonsItHasNoRoomForBehindTheOverflowArrow) {
  TToolBar& bar = *MainForm->ToolBar();
  const int width = MainForm->Width();
  const int height = MainForm->Height();
  EXPECT_EQ(M::ToolBarOverflowArrow(bar), nullptr) << "an arrow though every button fits";
  ResizeAsTheUser(MainForm->Handle()->window, 320, height);
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return MainForm->Width() == 320 && M::ToolBarOverflowArrow(bar) != nullptr; }))
      << "no overflow arrow in a window " << MainForm->Width() << " pixels wide";
  M::OpenToolBarOverflow(bar);
  // Every button behind the arrow is named there, also the one that has no hint of its own.
  const std::vector<std::string> texts = M::ToolBarOverflowTexts(bar);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string()), 0) << "an entry without text";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Rename")), 1) << "the rename button is not named";
  const int before = ItemList().GetCount();
  M::ChooseToolBarOverflow(bar, "Add Custom Shader Item");
  ProcessWithIdleUntil([&] { return ItemList().GetCount() == before + 1; });
  ASSERT_EQ(ItemList().GetCount(), before + 1);
  EXPECT_STREQ(ItemList().GetItem(before)->ClassName(), "TCustomShaderItem");
  ResizeAsTheUser(MainForm->Handle()->window, width, height);
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return MainForm->Width() == width && M::ToolBarOverflowArrow(bar) == nullptr; }));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
