// The room the main window gives the docked settings form, under a window manager: a form taller
// than the room below the canvas makes the window grow so that the form shows whole with a row
// of node windows above it; where the monitor is too small the form scrolls instead; and the
// window takes its height back when the form goes. Sizes are read once the window manager has
// answered every size the program asked for, as a user sees them once the window settled.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/screen.h"
#include "kit/button.h"
#include "kit/scroll_box.h"
#include "kit/tool_bar.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/cut_controls.h"
#include "tests/support/kit/focus_walk.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/user_resize.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using MainWindowSettingsRoomTest = ProgramFormsTest;

// A node window: caption bar, preview and info line.
constexpr int kNodeWindowHeight = 107;

// Waits until the window manager has answered the main window's last size request.
void AwaitSettledWindow() {
  ASSERT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
  // GTK moves the controls to their new places from its own idle step.
  TInputDriver::ProcessEvents();
}

// The main window's height as the X server has it.
int HeightOnScreen() {
  gint width = 0;
  gint height = 0;
  gdk_drawable_get_size(gtk_widget_get_window(MainForm->Handle()), &width, &height);
  return height;
}

// The control's rectangle on the screen.
TRect OnScreen(TControl& control) {
  const TPoint origin = control.ClientToScreen(TPoint{0, 0});
  return TRect{origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()};
}

int Range(GtkAdjustment* adjustment) {
  return static_cast<int>(gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
}

// How far the settings panel can scroll its form down, and sideways.
int ScrollRange(TScrollBox& panel) {
  return Range(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(panel.Handle())));
}
int SideScrollRange(TScrollBox& panel) {
  return Range(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(panel.Handle())));
}

class EveryDockedForm : public MainWindowSettingsRoomTest, public ::testing::WithParamInterface<const char*> {};

// Every add entry whose item docks a form of its own class (the texture items dock the form of
// the noise detection generator).
const char* const kAddEntries[] = {
    "&Filter/&Hue / Saturation",      "&Filter/&Brightness / Contrast", "&Filter/&Levels",
    "&Generator/&Monochromatic",      "&Generator/&Noise Detection",     "&Generator/&Blur",
    "&Generator/B&lend",              "&Generator/M&erge",               "&Generator/N&ormal Map",
    "&Generator/N&ormal Map Merge",   "Custom",                          "&Preview",
};

TEST_P(EveryDockedForm, ShowsWholeOrScrollsBelowARowOfNodeWindowsUntilItGoes) {
  AwaitSettledWindow();
  const int height = MainForm->Height();
  ASSERT_EQ(HeightOnScreen(), height);
  TMenuDriver::Choose(*MainForm, std::string("&Items/&Add Item/") + GetParam());
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  ASSERT_NE(form, nullptr);
  AwaitSettledWindow();
  EXPECT_EQ(HeightOnScreen(), MainForm->Height());
  EXPECT_GE(MainForm->Height(), height);
  // The room below is the form's height: its layout holds every control.
  EXPECT_EQ(OverreachingControls(*form), std::vector<std::string>{});

  // The window with its frame stays on the monitor.
  const TMonitorGeometry monitor = PrimaryMonitor();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gtk_widget_get_window(MainForm->Handle()), &frame);
  EXPECT_GE(frame.y, monitor.Top);
  EXPECT_LE(frame.y + frame.height, monitor.Top + monitor.Height);

  // Room for a row of node windows on the canvas, above the settings.
  const TRect canvas = OnScreen(*MainForm->ItemControlPanel());
  // The settings as the panel around the scrolled area holds them.
  const TRect panel = OnScreen(*MainForm->SettingsPanel()->Parent());
  EXPECT_EQ(MainForm->ActiveItemControl()->Height(), kNodeWindowHeight);
  EXPECT_GE(canvas.Bottom - canvas.Top, kNodeWindowHeight);
  EXPECT_LE(canvas.Bottom, panel.Top);
  EXPECT_LE(panel.Bottom, OnScreen(*MainForm).Top + MainForm->ClientHeight());

  // The form shows whole, or the panel scrolls to its bottom.
  const int hidden = form->Height() - MainForm->SettingsPanel()->Height();
  if (hidden <= 0) {
    EXPECT_EQ(ScrollRange(*MainForm->SettingsPanel()), 0);
  } else {
    EXPECT_GE(ScrollRange(*MainForm->SettingsPanel()), hidden);
    EXPECT_EQ(MainForm->Height(), monitor.Height - MainForm->FrameHeight()) << "scrolls only on a full window";
  }
  EXPECT_GT(form->Width(), 0);
  EXPECT_LE(form->Width(), MainForm->SettingsPanel()->Width());

  TMenuDriver::Choose(*MainForm, "&Items/&Delete Item");
  EXPECT_EQ(MainForm->ActiveSettingsForm(), nullptr);
  AwaitSettledWindow();
  EXPECT_EQ(MainForm->Height(), height);
  EXPECT_EQ(HeightOnScreen(), height);
  EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(AddEntries, EveryDockedForm, ::testing::ValuesIn(kAddEntries));

// Waits until the window manager has given the main window every size asked of it: the window
// may not ask for more meanwhile (the program asks again where an answer was not the last wish).
void AwaitAnsweredWindow() {
  GdkWindow* window = gtk_widget_get_window(MainForm->Handle());
  // A request that never clears (a manager that gives another size than the one asked) fails
  // here with its own message instead of hanging the test until CTest stops it.
  for (int round = 0; round < 20; ++round) {
    AwaitSettledWindow();
    ASSERT_TRUE(AwaitWindowManagerRoundTrip(window)) << "the window manager does not answer";
    if (!MainForm->SizeRequestPending()) break;
  }
  ASSERT_FALSE(MainForm->SizeRequestPending()) << "the window never got the size it asked for";
  TInputDriver::ProcessEvents();
}

// A user clicks from node window to node window faster than the window manager answers: each
// click docks another form, and the window asks for another height before it was given the one
// it asked for last. Whatever the answers were meanwhile, the window ends at the height that
// the last docked form needs, as a user who waited for one form at a time sees it.
TEST_F(MainWindowSettingsRoomTest, TheLastOfQuicklyDockedFormsSetsTheWindowsHeight) {
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Filter/&Hue / Saturation");
  AwaitAnsweredWindow();
  TItemControl* const shortForm = MainForm->ActiveItemControl();
  const int shortHeight = HeightOnScreen();
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/Custom");
  AwaitAnsweredWindow();
  TItemControl* const tallForm = MainForm->ActiveItemControl();
  const int tallHeight = HeightOnScreen();
  ASSERT_GT(tallHeight, shortHeight) << "the custom shader form makes the window grow";

  // Two clicks in a row, no answer of the manager between them; then the user waits.
  const auto clickQuickly = [](TItemControl* first, TItemControl* last, int height) {
    MainForm->ActivateItemControl(first);
    MainForm->ActivateItemControl(last);
    AwaitAnsweredWindow();
    EXPECT_EQ(MainForm->ActiveItemControl(), last);
    EXPECT_EQ(HeightOnScreen(), height) << "on the screen";
    EXPECT_EQ(MainForm->Height(), height) << "as the program has it";
  };
  // The window grown for the tall form asks for the short one's height, then at once for its own.
  clickQuickly(shortForm, tallForm, tallHeight);
  MainForm->ActivateItemControl(shortForm);
  AwaitAnsweredWindow();
  ASSERT_EQ(HeightOnScreen(), shortHeight);
  // The window of the short form asks to grow, then at once for the height it has.
  clickQuickly(tallForm, shortForm, shortHeight);
  EXPECT_TRUE(errors_.empty());
}

// The user sizes the main window: it gets the size, and the settings are fitted to it.
void ResizeMainWindow(int width, int height) {
  GdkWindow* window = gtk_widget_get_window(MainForm->Handle());
  ResizeAsTheUser(window, width, height);
  ASSERT_TRUE(ProcessWithIdleUntil([&] {
    gint w = 0;
    gint h = 0;
    gdk_drawable_get_size(window, &w, &h);
    return w == width && h == height;
  })) << "the window manager did not give the window " << width << " x " << height;
  AwaitAnsweredWindow();
  ASSERT_EQ(MainForm->Width(), width);
  ASSERT_EQ(MainForm->Height(), height);
}

// The part of the scrolled area that the settings panel shows.
int ShownHeight(TScrollBox& panel) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(panel.Handle());
  return static_cast<int>(gtk_adjustment_get_page_size(gtk_scrolled_window_get_vadjustment(scrolled)));
}
int ShownWidth(TScrollBox& panel) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(panel.Handle());
  return static_cast<int>(gtk_adjustment_get_page_size(gtk_scrolled_window_get_hadjustment(scrolled)));
}

// Top to bottom in the window's client area: the tool bar, the canvas, the settings, none of
// them covering another, and every one of them shown.
void ExpectWindowShowsEveryPart(int minCanvasHeight) {
  const TRect client = OnScreen(*MainForm->ItemControlPanel()->Parent());
  const TRect bar = OnScreen(*MainForm->ToolBar());
  // The canvas's client is its scrolled area, which moves when the canvas scrolls to the
  // active node window: the box itself lies the scroll position lower and further right.
  TRect canvas = OnScreen(*MainForm->ItemControlPanel());
  const TPoint scrolled = MainForm->ItemControlPanel()->ScrollPosition();
  canvas = TRect{canvas.Left + scrolled.X, canvas.Top + scrolled.Y, canvas.Right + scrolled.X, canvas.Bottom + scrolled.Y};
  const TRect settings = OnScreen(*MainForm->SettingsPanel()->Parent());
  EXPECT_GE(bar.Top, client.Top);
  EXPECT_GT(bar.Bottom, bar.Top) << "the tool bar shows";
  EXPECT_LE(bar.Bottom, canvas.Top);
  EXPECT_GE(canvas.Bottom - canvas.Top, minCanvasHeight) << "the canvas shows";
  EXPECT_LE(canvas.Bottom, settings.Top);
  EXPECT_LE(settings.Bottom, client.Top + MainForm->ClientHeight());
}

// Both ways the settings panel shows its form from the form's top-left, and scrolls to the rest
// of it; with room for the whole form it shows no scroll bar.
void ExpectFormShownOrScrolled(TSettingsForm& form) {
  TScrollBox& panel = *MainForm->SettingsPanel();
  EXPECT_GT(ShownHeight(panel), 0);
  EXPECT_GT(ShownWidth(panel), 0);
  EXPECT_EQ(panel.ScrollPosition().Y, 0);
  EXPECT_EQ(ScrollRange(panel), std::max(form.Height() - ShownHeight(panel), 0)) << "down";
  EXPECT_EQ(SideScrollRange(panel), std::max(form.Width() - ShownWidth(panel), 0)) << "sideways";
}

// Sizes the user gives the window with a filter's settings docked, the window manager's answer
// (a ConfigureNotify) being all the program learns of them: a window too small for the
// settings keeps its tool bar and some canvas and scrolls the settings both ways; a large one
// shows them whole, without a scroll bar, the "..." of "Source:" included.
TEST_F(MainWindowSettingsRoomTest, SettingsFollowTheSizeTheUserGivesTheWindow) {
  AwaitSettledWindow();
  const int width = MainForm->Width();
  const int height = MainForm->Height();
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  ASSERT_NE(form, nullptr);
  AwaitAnsweredWindow();

  ResizeMainWindow(300, 200);
  ExpectWindowShowsEveryPart(1);
  ExpectFormShownOrScrolled(*form);
  EXPECT_GT(ScrollRange(*MainForm->SettingsPanel()), 0);
  EXPECT_GT(SideScrollRange(*MainForm->SettingsPanel()), 0);

  ResizeMainWindow(1200, 900);
  ExpectWindowShowsEveryPart(kNodeWindowHeight);
  ExpectFormShownOrScrolled(*form);
  EXPECT_EQ(ScrollRange(*MainForm->SettingsPanel()), 0);
  EXPECT_EQ(SideScrollRange(*MainForm->SettingsPanel()), 0);
  const TRect button = OnScreen(TInputDriver::Find<TButton>(*form, "SourceBt"));
  const TRect shown = OnScreen(*MainForm->SettingsPanel());
  EXPECT_LE(button.Right, shown.Right) << "the \"...\" of \"Source:\" shows whole";
  EXPECT_LE(button.Bottom, shown.Bottom);

  // The size the user gave stays when the settings go.
  TMenuDriver::Choose(*MainForm, "&Items/&Delete Item");
  AwaitAnsweredWindow();
  EXPECT_EQ(HeightOnScreen(), 900);
  ResizeMainWindow(width, height);
  EXPECT_TRUE(errors_.empty());
}

bool IsInside(TControl& control, TControl& root) {
  for (TControl* c = &control; c != nullptr; c = c->Parent())
    if (c == &root) return true;
  return false;
}

// A user Tabs (and Shift+Tabs) through the main window made too small for the docked settings:
// each control of the settings that takes the focus is scrolled into view (its top-left part
// when it is larger than the panel's view), as a GTK scrolled window does for its focus child.
TEST_F(MainWindowSettingsRoomTest, TabScrollsTheFocusedSettingIntoView) {
  AwaitSettledWindow();
  const int width = MainForm->Width();
  const int height = MainForm->Height();
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/Custom");
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  ASSERT_NE(form, nullptr);
  AwaitAnsweredWindow();
  ResizeMainWindow(400, 300);
  TScrollBox& panel = *MainForm->SettingsPanel();
  ASSERT_GT(ScrollRange(panel), 0);
  ASSERT_GT(SideScrollRange(panel), 0);

  const int stops = static_cast<int>(TabStops(*MainForm).size());
  int checked = 0;
  for (bool backwards : {true, false}) {
    for (int press = 0; press <= stops; ++press) {
      TControl* focused = WalkFocus(*MainForm, 1, backwards).front();
      if (focused == nullptr || !IsInside(*focused, *form)) continue;
      ++checked;
      TInputDriver::ProcessEvents();
      // Where the control lies in the scrolled area, and the part of the area the panel shows.
      const TRect area = OnScreen(panel);
      const TRect onScreen = OnScreen(*focused);
      const TRect shown{onScreen.Left - area.Left, onScreen.Top - area.Top, onScreen.Right - area.Left,
                        onScreen.Bottom - area.Top};
      const TPoint scrolled = panel.ScrollPosition();
      const TRect view{scrolled.X, scrolled.Y, scrolled.X + ShownWidth(panel), scrolled.Y + ShownHeight(panel)};
      const std::string where = focused->Name() + (backwards ? " (Shift+Tab)" : " (Tab)") + " at " +
                                std::to_string(shown.Left) + ", " + std::to_string(shown.Top) + " - " +
                                std::to_string(shown.Right) + ", " + std::to_string(shown.Bottom) + " in view " +
                                std::to_string(view.Left) + ", " + std::to_string(view.Top) + " - " +
                                std::to_string(view.Right) + ", " + std::to_string(view.Bottom);
      EXPECT_GE(shown.Left, view.Left) << where;
      EXPECT_GE(shown.Top, view.Top) << where;
      EXPECT_LE(std::min(shown.Right, shown.Left + ShownWidth(panel)), view.Right) << where;
      EXPECT_LE(std::min(shown.Bottom, shown.Top + ShownHeight(panel)), view.Bottom) << where;
    }
  }
  EXPECT_GT(checked, 4) << "the walks reached the settings";
  ResizeMainWindow(width, height);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
