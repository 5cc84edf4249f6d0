// Keys that the user presses at once after the open dialog's Return, under a window manager:
// real key presses go to whichever window has the keyboard focus, which is the closing dialog
// until the window manager has handed the focus back. They are held with those pressed during
// the load and act, once, on the loaded project.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "dialog_watch.h"
#include "items/item_list.h"
#include "kit/dialog_service.h"
#include "kit/input_block.h"
#include "program_forms_fixture.h"
#include "program_run.h"
#include "render/render_job_hook.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

// The project and picture dialogs as GTK shows them; the message boxes as GTK shows them.
class TGtkDialogs : public IDialogService {
public:
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    return GtkDialogService().MessageDlg(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override { return GtkDialogService().ExecuteFileDialog(request); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return GtkDialogService().InputQuery(caption, prompt, value);
  }
};

// When the user presses the keys after Return: as the chooser answers (it checks a typed path
// before it answers, and the keys then reach it after its answer, before it has gone), or as
// the load posts its first job, at once after the chooser has returned.
enum class TMoment { kAsTheChooserAnswers, kAsTheLoadBegins };

// What the user does in the dialogs, each round of their modal loops: in the focused open
// chooser the project's path and Return; a save chooser that comes is counted and cancelled.
struct TUser {
  std::string project;
  std::string keys;
  TMoment moment;
  bool typed = false;
  bool pressed = false;
  int saveChoosers = 0;
};

void PressKeys(TUser& user) {
  if (user.pressed) return;
  user.pressed = true;
  EXPECT_TRUE(Xdotool("key " + user.keys));
}

gboolean ActInChoosers(gpointer data) {
  auto& user = *static_cast<TUser*>(data);
  if (GtkWidget* open = ShownDialog("Open"); open != nullptr && !user.typed && gtk_window_is_active(GTK_WINDOW(open))) {
    user.typed = true;
    if (user.moment == TMoment::kAsTheChooserAnswers)
      g_signal_connect_swapped(open, "response", G_CALLBACK(+[](TUser* u) { PressKeys(*u); }), &user);
    EXPECT_TRUE(Xdotool("type --delay 20 '" + user.project + "'"));
    EXPECT_TRUE(Xdotool("key Return"));
  }
  if (GtkWidget* save = ShownDialog("Save"); save != nullptr) {
    ++user.saveChoosers;
    gtk_dialog_response(GTK_DIALOG(save), GTK_RESPONSE_CANCEL);
  }
  return TRUE;
}

class KeysAfterOpenDialogTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped()) return;
    override_.reset();
    gtkDialogs_ = std::make_unique<TDialogServiceOverride>(real_);
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return gtk_window_is_active(GTK_WINDOW(MainForm->Handle())); }))
        << "the main window never had the focus";
    ASSERT_TRUE(AwaitWindowManagerRoundTrip(gtk_widget_get_window(MainForm->Handle())));
  }
  void TearDown() override {
    gtkDialogs_.reset();
    override_ = std::make_unique<TDialogServiceOverride>(dialogs_);
    ProgramFormsTest::TearDown();
  }

  // Ctrl+O pressed into the main window, the project opened through the chooser; returns once
  // the load has ended and the program has handled what it left.
  void OpenByKeys(TUser& user) {
    // Below the events, so that a round never comes between an event and the loop that it ends.
    const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT + 1, 10, ActInChoosers, &user, nullptr);
    TRenderJobHook previous = SetRenderJobHook([&](TRenderJobPoster, const char*) {
      if (user.moment == TMoment::kAsTheLoadBegins) PressKeys(user);
    });
    ASSERT_TRUE(Xdotool("key ctrl+o"));
    const bool loaded =
        ProcessUntil([] { return ItemList().GetCount() > 0 && !TInputBlock::Active() && !NodeWindows().empty(); });
    // What the load left for the main loop, the held keys among it, is handled now.
    TInputDriver::ProcessEvents();
    SetRenderJobHook(std::move(previous));
    g_source_remove(source);
    ASSERT_TRUE(user.typed) << "the open chooser never had the focus";
    ASSERT_TRUE(loaded) << "the project was not opened";
    ASSERT_TRUE(user.pressed) << "the keys were never pressed";
  }

  TGtkDialogs real_;
  std::unique_ptr<TDialogServiceOverride> gtkDialogs_;
};

TEST_F(KeysAfterOpenDialogTest, ASaveAsPressedRightAfterTheOpenDialogsReturnActsOnceOnTheLoadedProject) {
  const std::string project = std::string(TSQ_BINARY_DIR) + "/generated/presets/heightmap.tsqp";
  for (const TMoment moment : {TMoment::kAsTheChooserAnswers, TMoment::kAsTheLoadBegins}) {
    const char* when = moment == TMoment::kAsTheChooserAnswers ? "as the chooser answered" : "as the load began";
    ResetProject();
    TUser user{project, "ctrl+shift+s", moment};
    OpenByKeys(user);
    EXPECT_EQ(user.saveChoosers, 1) << "the Ctrl+Shift+S pressed " << when << " was lost (or acted more than once)";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
