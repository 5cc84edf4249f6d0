// Forms that are docked into a panel of another form and taken out again, hidden forms that are
// laid out before they are shown, and what a form reports while it is on the screen.
#include <gtk/gtk.h>

#include <memory>

#include "kit/edit.h"
#include "kit/form.h"
#include "kit/panel.h"
#include "kit/screen.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

class FormDockingTest : public KitTest {};

TEST_F(FormDockingTest, AFormRealisedWhileHiddenKeepsItsClientSizeForAnchoredChildren) {
  TForm form;
  form.SetBounds(50, 50, 400, 300);
  form.RealizeHandle();  // as making a GL context on a hidden form does
  // Handles the size events that realising the window may have queued, so that the checks see the
  // client size after them.
  TInputDriver::ProcessEvents();
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
  auto* corner = new TPanel(&form);
  corner->SetBounds(300, 250, 90, 40);
  // The panel lies 10 pixels from the right edge (400 - 300 - 90) and 10 from the bottom (300 -
  // 250 - 40). A wrong client size in the hidden form would change these distances and move the
  // panel once the form is shown.
  corner->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
  corner->SetParent(&form);
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(corner->Handle()); }));
  TInputDriver::ProcessEvents();
  EXPECT_EQ(corner->Left(), 300) << "the anchored child stays where it was put";
  EXPECT_EQ(corner->Top(), 250);
  // The form grows by 100 in width and 20 in height, so the panel moves from 300 to 400 and from
  // 250 to 270.
  form.SetBounds(50, 50, 500, 320);
  ASSERT_TRUE(ProcessUntil([&] { return form.ClientWidth() == 500; }));
  EXPECT_EQ(corner->Left(), 400) << "and follows the right edge";
  EXPECT_EQ(corner->Top(), 270);
}

TEST_F(FormDockingTest, AFormMovesBetweenTopLevelAndDockedKeepingItsControlsAndState) {
  TForm host;
  host.SetBounds(40, 40, 500, 400);
  auto* wrapper = new TPanel(&host);
  wrapper->SetName("SettingsWrapperPanel");
  wrapper->SetAlign(TAlign::alBottom);
  wrapper->SetBevelOuter(TPanelBevel::bvNone);
  wrapper->SetBorderStyle(TBorderStyle::bsSingle);
  // Both panels size themselves: the inner one to the docked form, the outer one to the inner
  // panel and its border spacing of 8 on every side.
  wrapper->SetAutoSize(true);
  wrapper->SetParent(&host);
  auto* dock = new TPanel(&host);
  dock->SetName("SettingsPanel");
  dock->SetAlign(TAlign::alClient);
  dock->SetBorderSpacing(8);
  dock->SetAutoSize(true);
  dock->SetParent(wrapper);

  // Declared after host, so it is destroyed first, also when a failed assertion ends the test
  // while it is docked in one of the host's panels.
  TForm settings;
  settings.SetName("SettingsForm");
  settings.SetBounds(0, 0, 300, 120);
  auto* edit = new TEdit(&settings);
  edit->SetName("NameEd");
  edit->SetBounds(10, 10, 150, 26);
  edit->SetParent(&settings);
  int changes = 0;
  edit->SetOnChange([&](TComponent*) { ++changes; });
  // The form gets a window and typed text first, so docking has to replace a live top-level widget
  // and carry the state of the edit over.
  settings.Show();  // first a window of its own
  host.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(edit->Handle()) && gtk_widget_get_mapped(host.Handle()); }));
  TInputDriver::Type(*edit, "ab");

  settings.SetParent(dock);  // docking: a new widget inside the panel
  settings.SetAlign(TAlign::alClient);
  settings.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(edit->Handle()); }));
  EXPECT_FALSE(GTK_IS_WINDOW(settings.Handle()));
  EXPECT_EQ(gtk_widget_get_toplevel(edit->Handle()), host.Handle());
  EXPECT_EQ(edit->Text(), "ab") << "the controls keep their state";
  // The docked form keeps its height of 120, and the spacing adds 8 above and 8 below.
  EXPECT_EQ(wrapper->Height(), 120 + 16) << "the panels fit around the docked form";
  EXPECT_EQ(settings.Width(), host.ClientWidth() - 16) << "the docked form fills its panel";
  EXPECT_EQ(dock->Top(), 8);
  TInputDriver::Type(*edit, "c");
  EXPECT_EQ(edit->Text(), "abc");

  host.SetBounds(40, 40, 600, 400);
  ASSERT_TRUE(ProcessUntil([&] { return host.ClientWidth() == 600; }));
  EXPECT_EQ(settings.Width(), 600 - 16) << "and follows the panel's size";

  // Without a parent the form becomes a top-level window again. The alignment and the bounds are
  // set anew because docking had stretched the form to the width of the panel.
  settings.SetParent(nullptr);  // out again: a window of its own
  settings.SetAlign(TAlign::alNone);
  settings.SetBounds(100, 100, 300, 120);
  settings.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(edit->Handle()); }));
  EXPECT_TRUE(GTK_IS_WINDOW(settings.Handle()));
  EXPECT_EQ(gtk_widget_get_toplevel(edit->Handle()), settings.Handle());
  TInputDriver::Type(*edit, "d");
  EXPECT_EQ(edit->Text(), "abcd");
  // Four characters were typed, one change each. Moving the text into new widgets twice must not
  // report changes of its own.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(callbackExceptions_.empty());
}

TEST_F(FormDockingTest, ActivationFollowsTheWindowsFocusAndThePrimaryMonitorIsTheScreen) {
  TForm form;
  form.SetBounds(60, 60, 200, 100);
  std::vector<std::string> events;
  form.SetOnActivate([&](TComponent*) { events.push_back("activate"); });
  form.SetOnDeactivate([&](TComponent*) { events.push_back("deactivate"); });
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()); }));
  // Focus events are made by hand, first gaining and then losing the focus, so the test does not
  // depend on a window manager to hand it out.
  for (bool in : {true, false}) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    // Freeing the event releases a reference to its window, so one is added here for it to give
    // back.
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(form.Handle())));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in;
    // GDK puts a copy of the event into the queue, so this one can be freed at once.
    gdk_event_put(event);
    gdk_event_free(event);
    TInputDriver::ProcessEvents();
    EXPECT_EQ(form.Active(), in);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"activate", "deactivate"}));

  TMonitorGeometry monitor = PrimaryMonitor();
  // These checks hold on a display with one monitor, where the primary monitor starts at 0 and
  // covers the whole screen.
  EXPECT_EQ(monitor.Left, 0);
  EXPECT_EQ(monitor.Width, gdk_screen_get_width(gdk_screen_get_default()));
  EXPECT_EQ(monitor.Height, gdk_screen_get_height(gdk_screen_get_default()));
}

}  // namespace
}  // namespace tsq::test
