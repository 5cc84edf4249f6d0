// A project of many items opened in-process: its node windows are made a batch a turn of the
// main loop, so that the GUI thread serves other events meanwhile, and end up all made, stacked and
// placed as saved; a project replaced or emptied while they are made leaves no window behind; a key
// pressed meanwhile acts once they are all there.
#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "items/item_class.h"
#include "items/item_list.h"
#include "kit/dialog_service.h"
#include "kit/input_block.h"
#include "program_forms_fixture.h"
#include "program_run.h"
#include "save_as_key_watch.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/stacking.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "tests/support/temp_dir.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

// More than two turns can make: the first is made at once, and an idle call of the main loop
// runs before or after the second, while the third is still to come.
constexpr int kItems = 2 * static_cast<int>(TNodeWindowQueue::kMostPerTurn) + 16;

// Counts the node windows each time the main loop runs its idle calls: one of its own, beside
// those of the program, once every turn.
class TWindowCountsSeen {
public:
  TWindowCountsSeen() { source_ = g_idle_add(&TWindowCountsSeen::Tick, this); }
  ~TWindowCountsSeen() { g_source_remove(source_); }
  TWindowCountsSeen(const TWindowCountsSeen&) = delete;
  TWindowCountsSeen& operator=(const TWindowCountsSeen&) = delete;
  const std::set<size_t>& Counts() const { return counts_; }

private:
  static int Tick(void* self) {
    static_cast<TWindowCountsSeen*>(self)->counts_.insert(NodeWindows().size());
    return G_SOURCE_CONTINUE;
  }
  unsigned source_ = 0;
  std::set<size_t> counts_;
};

// Answers the script's questions and notes whether node windows were still to be made when the
// save dialog was asked for.
class TSaveDialogWatch : public IDialogService {
public:
  explicit TSaveDialogWatch(IDialogService& script) : script_(script) {}
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    return script_.MessageDlg(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override {
    ++saveDialogs;
    if (MainForm->NodeWindowsPending()) askedDuringTheTurns = true;
    return script_.ExecuteFileDialog(request);
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return script_.InputQuery(caption, prompt, value);
  }
  int saveDialogs = 0;
  bool askedDuringTheTurns = false;

private:
  IDialogService& script_;
};

// An idle call above those that make the turns, so that no turn runs until GTK has had the key: it
// comes between two turns, whatever the machine's speed. Bounded against hanging only.
struct TTurnsHeld {
  const TSaveAsKeyWatch* key = nullptr;
  std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollBoundMs);
  bool over = false;
};

gboolean HoldTheTurnsForTheKey(gpointer data) {
  auto& held = *static_cast<TTurnsHeld*>(data);
  held.over = held.key->seen || std::chrono::steady_clock::now() > held.until;
  return held.over ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

class NodeWindowsInTurnsTest : public ProgramFormsTest {
protected:
  // Empty texture items on a grid, stacked in an order apart from the list's; saved and emptied.
  std::string SaveProjectOf(int items, const std::string& name) {
    for (int i = 0; i < items; ++i) {
      TItem* item = ItemList().AddItem(*FindItemClass("TTextureItem"));
      item->SetCaption(name + std::to_string(i));
      item->SetPosition({80 + (i % 20) * 60, 70 + (i / 20) * 50});
      item->SetStacking((i * 7) % items);
    }
    const std::string file = dir_.File(name + ".tsqp");
    ItemList().SaveToFile(file);
    ResetProject();
    return file;
  }

  static bool FullyShown() { return ProcessWithIdleUntil([] { return !MainForm->NodeWindowsPending(); }); }

  // As the program's own main loop runs: every idle call that is ready runs each turn.
  static bool FullyShownByTheMainLoop() {
    for (int turn = 0; turn < 100000 && MainForm->NodeWindowsPending(); ++turn) g_main_context_iteration(nullptr, TRUE);
    return !MainForm->NodeWindowsPending();
  }

  TempDir dir_;
};

TEST_F(NodeWindowsInTurnsTest, TheGuiServesEventsBetweenNodeWindowsThatEndUpStackedAndPlacedAsSaved) {
  const std::string file = SaveProjectOf(kItems, "grid");
  TWindowCountsSeen seen;
  const int turnsBefore = MainForm->NodeWindowTurns();
  MainForm->OpenProjectFile(file);
  ASSERT_TRUE(FullyShownByTheMainLoop());
  EXPECT_GT(MainForm->NodeWindowTurns() - turnsBefore, 1);
  // An idle call ran while some of the windows were made and others not yet.
  EXPECT_TRUE(std::any_of(seen.Counts().begin(), seen.Counts().end(),
                          [](size_t count) { return count > 0 && count < static_cast<size_t>(kItems); }));
  EXPECT_FALSE(TInputBlock::Active());

  const std::vector<TItemControl*> windows = NodeWindows();
  ASSERT_EQ(windows.size(), static_cast<size_t>(kItems));
  std::vector<TItem*> savedTopmostFirst;
  for (int i = 0; i < ItemList().GetCount(); ++i) savedTopmostFirst.push_back(ItemList().GetItem(i));
  std::sort(savedTopmostFirst.begin(), savedTopmostFirst.end(),
            [](TItem* a, TItem* b) { return a->Stacking() > b->Stacking(); });
  // The raises of the last turn are taken together before the canvas next draws.
  TControl::ApplyPendingRaises();
  std::vector<TItem*> shownTopmostFirst;
  for (TControl* sibling : SiblingsTopmostFirst(*windows[0]))
    if (auto* window = dynamic_cast<TItemControl*>(sibling)) shownTopmostFirst.push_back(window->Item());
  EXPECT_EQ(shownTopmostFirst, savedTopmostFirst);
  for (TItemControl* window : windows) {
    const TItemPosition position = window->Item()->Position();
    EXPECT_EQ(window->Left() + window->Width() / 2, position.X) << window->Item()->Caption();
    EXPECT_EQ(window->Top() + window->Height() / 2, position.Y) << window->Item()->Caption();
  }
}

TEST_F(NodeWindowsInTurnsTest, AProjectReplacedOrEmptiedWhileItsWindowsAreMadeLeavesNoneOfThem) {
  const std::string big = SaveProjectOf(kItems, "big");
  const std::string small = SaveProjectOf(20, "small");

  MainForm->OpenProjectFile(big);
  ASSERT_TRUE(MainForm->NodeWindowsPending());
  // Keys and close requests wait until the project is fully shown.
  EXPECT_TRUE(TInputBlock::Active());
  MainForm->OpenProjectFile(small);
  ASSERT_TRUE(FullyShown());
  std::vector<TItemControl*> windows = NodeWindows();
  ASSERT_EQ(windows.size(), 20u);
  for (TItemControl* window : windows) EXPECT_EQ(window->Item()->Caption().rfind("small", 0), 0u);

  MainForm->OpenProjectFile(big);
  ASSERT_TRUE(MainForm->NodeWindowsPending());
  ResetProject();
  ASSERT_TRUE(FullyShown());
  EXPECT_EQ(ItemList().GetCount(), 0);
  EXPECT_TRUE(NodeWindows().empty());
  EXPECT_FALSE(TInputBlock::Active());
  EXPECT_TRUE(errors_.empty());
}

// A shortcut that the user presses for real while the windows are made waits, as during the load,
// and acts once, when every window is there.
TEST_F(NodeWindowsInTurnsTest, AKeyPressedBetweenTheTurnsActsOnceWhenEveryWindowIsMade) {
  if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
  ASSERT_TRUE(ProcessWithIdleUntil([] { return gtk_window_is_active(GTK_WINDOW(MainForm->Handle())); }))
      << "the main window never had the focus";
  const std::string file = SaveProjectOf(kItems, "keys");
  TSaveDialogWatch watch(dialogs_);
  TDialogServiceOverride watching(watch);
  dialogs_.AnswerCancel();
  // Whether the first Ctrl+Shift+S GTK had for real came while node windows were still to be made.
  TSaveAsKeyWatch key{[] { return MainForm->NodeWindowsPending(); }};
  const guint snooper = gtk_key_snooper_install(&SeeSaveAsKey, &key);

  MainForm->OpenProjectFile(file);
  ASSERT_TRUE(MainForm->NodeWindowsPending());
  EXPECT_TRUE(Xdotool("key ctrl+shift+s"));
  TTurnsHeld held;
  held.key = &key;
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE - 10, &HoldTheTurnsForTheKey, &held, nullptr);
  while (!held.over) g_main_context_iteration(nullptr, TRUE);
  const bool keyCame = key.seen;
  ASSERT_TRUE(FullyShownByTheMainLoop());
  TInputDriver::ProcessEvents();
  gtk_key_snooper_remove(snooper);

  ASSERT_TRUE(keyCame) << "GTK never had the key";
  EXPECT_TRUE(key.stateAtFirst) << "the key came after the turns";
  EXPECT_EQ(watch.saveDialogs, 1) << "the Ctrl+Shift+S pressed between the turns was lost (or acted twice)";
  EXPECT_FALSE(watch.askedDuringTheTurns) << "the key acted before every window was made";
  EXPECT_EQ(NodeWindows().size(), static_cast<size_t>(kItems));
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
}

}  // namespace
}  // namespace tsq::test
