// Keys that the user presses at once after the program's own modal forms and its context menus
// have closed, under a window manager: real key presses go to whichever window has the keyboard
// focus, and a shortcut typed in the same breath as the Return or Escape that closes them acts
// on the main window, once.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "dialog_watch.h"
#include "kit/button.h"
#include "kit/dialog_service.h"
#include "kit/input_block.h"
#include "kit/popup_menu.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "program_forms_fixture.h"
#include "program_run.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// The save chooser as GTK shows it; everything else as the fixture's script answers it.
class TGtkSaveChooser : public IDialogService {
public:
  explicit TGtkSaveChooser(IDialogService& script) : script_(script) {}
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    return script_.MessageDlg(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override { return GtkDialogService().ExecuteFileDialog(request); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return script_.InputQuery(caption, prompt, value);
  }
  TModalResult ShowModalForm(TForm& form) override { return GtkDialogService().ShowModalForm(form); }

private:
  IDialogService& script_;
};

// What the user does, each round of the main loop and of the modal loops: once the window that
// the keys are meant for is shown with the focus, the keys, in one go; a save chooser that comes
// is counted and cancelled.
struct TUser {
  std::function<bool()> ready;  // the keys can be pressed now
  std::string keys;             // xdotool's key names, the last one "ctrl+shift+s"
  bool pressed = false;
  bool lastReleased = false;  // GTK has had every key pressed, wherever it went
  int saveChoosers = 0;
};

gboolean Act(gpointer data) {
  auto& user = *static_cast<TUser*>(data);
  if (!user.pressed && user.ready()) {
    user.pressed = true;
    EXPECT_TRUE(Xdotool("key " + user.keys));
  }
  if (GtkWidget* save = ShownDialog("Save"); save != nullptr) {
    ++user.saveChoosers;
    gtk_dialog_response(GTK_DIALOG(save), GTK_RESPONSE_CANCEL);
  }
  return TRUE;
}

gint SeeRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& user = *static_cast<TUser*>(data);
  if (user.pressed && event->type == GDK_KEY_RELEASE && event->keyval == GDK_s) user.lastReleased = true;
  return FALSE;
}

bool ActiveWindowTitled(const char* title) {
  GtkWidget* window = ShownDialog(title);
  return window != nullptr && gtk_window_is_active(GTK_WINDOW(window));
}

class KeysAfterModalFormTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return gtk_window_is_active(GTK_WINDOW(MainForm->Handle())); }))
        << "the main window never had the focus";
  }

  TItemControl& Add(const std::string& path) {
    TMenuDriver::Choose(*MainForm, "&Items/&Add Item/" + path);
    TItemControl* window = MainForm->ActiveItemControl();
    EXPECT_NE(window, nullptr) << path;
    return *window;
  }

  // Runs open, which shows what the keys go to; returns the save choosers that the keys opened,
  // once GTK has had every key and the program has handled what they left.
  int SaveChoosersAfter(TUser& user, const std::function<void()>& open) {
    EXPECT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
    EXPECT_TRUE(AwaitWindowManagerRoundTrip(gtk_widget_get_window(MainForm->Handle())));
    TGtkSaveChooser chooser(dialogs_);
    TDialogServiceOverride shown(chooser);
    const guint snooper = gtk_key_snooper_install(&SeeRelease, &user);
    // Below the events, so that a round never comes between an event and the loop that it ends.
    const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT + 1, 10, Act, &user, nullptr);
    open();
    EXPECT_TRUE(ProcessUntil([&] { return user.lastReleased && !TInputBlock::Active() && !ShownDialog("Save"); }))
        << "\"" << user.keys << "\" never all arrived";
    TInputDriver::ProcessEvents();
    g_source_remove(source);
    gtk_key_snooper_remove(snooper);
    EXPECT_TRUE(user.pressed) << "the keys were never pressed";
    return user.saveChoosers;
  }
};

TEST_F(KeysAfterModalFormTest, ASaveAsPressedWithTheKeyThatClosesSelectItemActsOnceOnTheMainWindow) {
  for (const char* closing : {"Return", "Escape"}) {
    SCOPED_TRACE(closing);
    Add("&Filter/&Levels");
    TUser user{[] { return ActiveWindowTitled("Select Item"); }, std::string(closing) + " ctrl+shift+s"};
    TButton& pick = D::Find<TButton>(*MainForm->ActiveSettingsForm(), "SourceBt");
    EXPECT_EQ(SaveChoosersAfter(user, [&] { D::Click(pick); }), 1)
        << "the Ctrl+Shift+S pressed with the " << closing << " that closed \"Select Item\" was lost";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The context menu of a node window opened from the keyboard, and a tool bar drop-down.
TEST_F(KeysAfterModalFormTest, ASaveAsPressedWithTheKeyThatClosesAContextMenuActsOnceOnTheMainWindow) {
  for (const char* closing : {"Escape", "Up Return"}) {
    SCOPED_TRACE(closing);
    TItemControl& window = Add("&Generator/&Blur");
    auto& menu = D::Find<TPopupMenu>(window, "MainPM");
    window.SetFocus();
    ASSERT_TRUE(Xdotool("key shift+F10"));
    ASSERT_TRUE(ProcessUntil([&] { return menu.IsShown() && gdk_pointer_is_grabbed(); })) << "no context menu";
    TUser user{[] { return true; }, std::string(closing) + " ctrl+shift+s"};
    EXPECT_EQ(SaveChoosersAfter(user, [] {}), 1)
        << "the Ctrl+Shift+S pressed with the " << closing << " that closed the context menu was lost";
  }

  auto& button = D::Find<TToolButton>(*MainForm, "NewFilterBt");
  GtkWidget* arrow = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(button.Handle()))),
      +[](GtkWidget* child, gpointer found) {
        if (GTK_IS_TOGGLE_BUTTON(child)) *static_cast<GtkWidget**>(found) = child;
      },
      &arrow);
  ASSERT_NE(arrow, nullptr);
  gtk_widget_grab_focus(arrow);
  ASSERT_TRUE(Xdotool("key space"));
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(button.DropdownHandle()) && gdk_pointer_is_grabbed(); }))
      << "no drop-down";
  TUser user{[] { return true; }, "Down Return ctrl+shift+s"};
  EXPECT_EQ(SaveChoosersAfter(user, [] {}), 1)
      << "the Ctrl+Shift+S pressed with the Return that chose from the drop-down was lost";
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
