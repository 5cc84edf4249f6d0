// A key held down under a window manager, as a user holds Return: X repeats it, and the repeats
// reach whatever window takes the keys. The press answers the question it was made in; a
// question or a chooser that opens while the key is still down takes nothing from its repeats,
// so that no repeat chooses a file or confirms an overwrite.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "dialog_watch.h"
#include "items/item.h"
#include "kit/dialog_service.h"
#include "kit/file_dialog.h"
#include "program_run.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "tests/support/poll_until.h"
#include "ui/main_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

// How many repeats the dialog that opened while Return was held gets before the user lets go:
// more than enough to answer it and the next one.
constexpr int kRepeatsSeen = 6;

// The questions and choosers that opening and saving a project show.
constexpr const char* kDialogTitles[] = {"File exists", "Open", "Save Changes?", "Save"};

// Return, pressed in the dialog `pressIn` and held while `holdOver` opens and gets repeats.
struct THeldReturn {
  std::string pressIn;
  std::string holdOver;
  bool pressed = false;
  bool letGo = false;
  bool releaseSeen = false;
  int repeatsOver = 0;  // presses that reached the program while holdOver had the focus
  bool looked = false;             // at what was open once the key was up
  bool heldOverOpenAfter = false;  // holdOver still shown once the key was up and handled
  std::string alsoShown;           // the other dialogs that came while the key was down
  std::chrono::steady_clock::time_point deadline;
};

bool Active(GtkWidget* dialog) { return dialog != nullptr && gtk_window_is_active(GTK_WINDOW(dialog)); }

gint SeeReturn(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& held = *static_cast<THeldReturn*>(data);
  if (event->keyval != GDK_Return || !held.pressed) return FALSE;
  if (event->type == GDK_KEY_PRESS && Active(ShownDialog(held.holdOver))) ++held.repeatsOver;
  if (event->type == GDK_KEY_RELEASE && held.letGo) held.releaseSeen = true;
  return FALSE;
}

void LetGo(THeldReturn& held) {
  if (held.letGo) return;
  EXPECT_TRUE(Xdotool("keyup Return"));
  held.letGo = true;
}

// The user's hand, every few milliseconds while the dialogs run: presses Return once pressIn has
// the focus, lets go once holdOver has had its repeats, then closes what is left open.
gboolean Hand(gpointer data) {
  auto& held = *static_cast<THeldReturn*>(data);
  const bool late = std::chrono::steady_clock::now() > held.deadline;
  for (const char* other : kDialogTitles)
    if (other != held.pressIn && other != held.holdOver && ShownDialog(other) != nullptr && !held.letGo &&
        held.alsoShown.find(other) == std::string::npos)
      held.alsoShown += std::string(held.alsoShown.empty() ? "" : ", ") + other;
  if (!held.pressed) {
    if (Active(ShownDialog(held.pressIn))) {
      EXPECT_TRUE(Xdotool("keydown Return"));
      held.pressed = true;
    }
  } else if (!held.letGo) {
    if (held.repeatsOver >= kRepeatsSeen || !held.alsoShown.empty() || late) LetGo(held);
  } else if (held.releaseSeen || late) {
    // The key is up and every repeat handled: is the dialog still waiting for its answer? Then
    // whatever is still open goes, one dialog a tick, as the window manager's close button does.
    if (!held.looked) {
      held.looked = true;
      held.heldOverOpenAfter = ShownDialog(held.holdOver) != nullptr;
      return TRUE;
    }
    for (const char* title : kDialogTitles)
      if (GtkWidget* dialog = ShownDialog(title)) {
        CloseAsWindowManagerDoes(dialog);
        break;
      }
  }
  return TRUE;
}

class HeldKeyDialogsTest : public UserScenarioTest {
protected:
  void SetUp() override {
    UserScenarioTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
  }

  // Runs the menu entry with Return held as held says; the result is in held.
  void HoldReturn(const std::string& entry, THeldReturn& held) {
    ASSERT_TRUE(AwaitWindowManagerRoundTrip(gtk_widget_get_window(MainForm->Handle())));
    TDialogServiceOverride shown(GtkDialogService());
    held.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollBoundMs);
    const guint snooper = gtk_key_snooper_install(&SeeReturn, &held);
    const guint hand = g_timeout_add(10, Hand, &held);
    M::Choose(*MainForm, entry);
    g_source_remove(hand);
    gtk_key_snooper_remove(snooper);
    LetGo(held);
  }
};

TEST_F(HeldKeyDialogsTest, ReturnHeldThroughTheQuestionsAnswersOnlyTheOneItWasPressedIn) {
  // An earlier project beside the one at work, which the save chooser offers.
  const std::string earlier = dir_.File("p1.tsqp");
  WriteWholeFile(earlier, "the earlier project");
  struct TCase {
    const char* entry;
    const char* pressIn;
    const char* holdOver;
  };
  // Opening asks whether to save the changes; Yes shows the save chooser of a project never
  // saved. Saving as onto the offered name asks whether to overwrite it.
  const TCase cases[] = {
      {"&File/&Open Project ...", "Save Changes?", "Save"},
      {"&File/S&ave Project As ...", "Save", "File exists"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.entry);
    M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");  // a change to save
    D::Find<TSaveDialog>(*MainForm, "SaveProjectDlg").SetFileName(earlier);
    THeldReturn held;
    held.pressIn = c.pressIn;
    held.holdOver = c.holdOver;
    HoldReturn(c.entry, held);
    ASSERT_TRUE(held.pressed) << c.pressIn << " never had the focus";
    EXPECT_GE(held.repeatsOver, kRepeatsSeen) << "X repeated the held key into " << c.holdOver << " too few times";
    EXPECT_EQ(held.alsoShown, "") << "the repeats answered " << c.holdOver;
    EXPECT_TRUE(held.heldOverOpenAfter) << c.holdOver << " did not wait for a key of its own";
    EXPECT_TRUE(ReadWholeFile(earlier) == "the earlier project") << "a repeat overwrote the earlier project";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
