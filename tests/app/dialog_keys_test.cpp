// The keyboard in the program's dialogs under a window manager, with real key presses into the
// window that has the focus: the item picker opens with the focus on its list and the current
// source selected, the source dialog of a drop on the slot it offers; the arrows move the choice,
// Return and a double click take it; and Escape cancels every dialog, GTK's own included.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/dialog_service.h"
#include "kit/file_dialog.h"
#include "kit/form_placement.h"
#include "kit/input_box.h"
#include "kit/list_box.h"
#include "kit/message_dialog.h"
#include "kit/paint_box.h"
#include "kit/radio_group.h"
#include "dialog_watch.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/color_form.h"
#include "ui/error_form.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"
#include "ui/settings_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

class DialogKeysTest : public UserScenarioTest {
protected:
  void SetUp() override {
    UserScenarioTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!WindowManagerRunning(gtk_widget_get_window(MainForm->Handle()))) GTEST_SKIP() << "needs a window manager";
  }

  TTextureItem* AddTexture(const char* name) {
    const std::string picture = dir_.File(std::string(name) + ".png");
    WriteSolidPicture(picture, {40, 80, 120});
    return AddTextureFromMenu(dialogs_, picture);
  }

  TItem* AddFromMenu(const std::string& entry) {
    M::Choose(*MainForm, "&Items/&Add Item/" + entry);
    return LastItem();
  }

  // The user opens the dialogs once the main window has grown to the docked form, and acts in
  // them as the program shows them, not as a script answers them.
  TDialogOutcome Act(const std::string& title, const TDialogAct& what, const std::function<void()>& open) {
    EXPECT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
    EXPECT_TRUE(AwaitWindowManagerRoundTrip(gtk_widget_get_window(MainForm->Handle())));
    TDialogServiceOverride shown(GtkDialogService());
    const TDialogOutcome outcome = ActInDialog(title, what, open);
    EXPECT_TRUE(outcome.focused) << title;
    EXPECT_FALSE(outcome.leftOpen) << title << " stayed open after \"" << what.keys << "\"";
    return outcome;
  }

  // Drops source's node window on consumer's, which asks "Select Source".
  std::function<void()> Drop(TItem* source, TItem* consumer) {
    return [this, source, consumer] {
      D::DragAndDrop(D::Find<TPaintBox>(*WindowOf(source), "PreviewPB"),
                     D::Find<TPaintBox>(*WindowOf(consumer), "PreviewPB"));
    };
  }
};

TEST_F(DialogKeysTest, TheSourcePickerOpensOnTheCurrentSourceAndTheKeysOrADoubleClickChooseAnother) {
  TTextureItem* first = AddTexture("first");
  TTextureItem* second = AddTexture("second");
  TTextureItem* third = AddTexture("third");
  ASSERT_NE(third, nullptr);
  auto* filter = dynamic_cast<IItemConsumer*>(AddFromMenu("&Filter/&Levels"));
  ASSERT_NE(filter, nullptr);
  filter->SetSource(0, first);
  TButton& pick = D::Find<TButton>(*MainForm->ActiveSettingsForm(), "SourceBt");
  // The lines: "- no Source -", then the three textures; the first is the current source.
  Act("Select Item", {"Down Down Return"}, [&] { D::Click(pick); });
  EXPECT_EQ(filter->GetSource(0), third) << "two lines down from the current source";

  TListBox& lines = SelectItemForm->ItemsLB();
  Act("Select Item", {"", [&] {
        const TRect line = lines.ItemRect(2);
        D::DoubleClickAt(lines, line.Left + 10, (line.Top + line.Bottom) / 2);
      }},
      [&] { D::Click(pick); });
  EXPECT_EQ(filter->GetSource(0), second) << "the line double-clicked";

  Act("Select Item", {"Up Up Escape"}, [&] { D::Click(pick); });
  EXPECT_EQ(filter->GetSource(0), second) << "Escape keeps the source";
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(DialogKeysTest, TheSourceDialogOfADropOffersTheFirstSlotAndTheKeysOrADoubleClickChooseOne) {
  MakeTheMainWindowTaller();
  TTextureItem* first = AddTexture("first");
  TTextureItem* second = AddTexture("second");
  ASSERT_NE(second, nullptr);
  TItem* generator = AddFromMenu("&Generator/N&ormal Map");
  auto* consumer = dynamic_cast<IItemConsumer*>(generator);
  ASSERT_NE(consumer, nullptr);
  ASSERT_EQ(consumer->GetSourceCount(), 2);
  // Out of the cascade, the window made last (on top) first.
  Place(*WindowOf(generator), 300, 100);
  Place(*WindowOf(second), 150, 250);
  Place(*WindowOf(first), 20, 250);
  Act("Select Source", {"Down Return"}, Drop(first, generator));
  EXPECT_EQ(consumer->GetSource(0), nullptr);
  EXPECT_EQ(consumer->GetSource(1), first) << "one slot down from the first";
  Act("Select Source", {"Return"}, Drop(second, generator));
  EXPECT_EQ(consumer->GetSource(0), second) << "the slot offered";
  Act("Select Source", {"", [] { D::DoubleClickRadio(D::Find<TRadioGroup>(*SelectSourceForm, "SourceRBG"), 1); }},
      Drop(second, generator));
  EXPECT_EQ(consumer->GetSource(1), second) << "the slot double-clicked";
  Act("Select Source", {"Escape"}, Drop(first, generator));
  EXPECT_EQ(consumer->GetSource(0), second) << "Escape keeps the slots";
  EXPECT_EQ(consumer->GetSource(1), second);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(DialogKeysTest, EscapeCancelsEveryDialogOfTheProgram) {
  auto* filter = AddFromMenu("&Filter/&Levels");
  auto* consumer = dynamic_cast<IItemConsumer*>(filter);
  ASSERT_NE(consumer, nullptr);
  struct TCase {
    const char* title;
    std::function<bool()> openAndCancelled;  // shows the dialog; whether it was cancelled
  };
  const TCase cases[] = {
      {"Select Item", [&] { return SelectItemForm->ShowSelect(nullptr, filter, true) == mrAbort; }},
      {"Select Source", [&] { return SelectSourceForm->ShowForConsumer(consumer) == mrAbort; }},
      {"Color Selector", [] { return ShowModalOverMainForm(*ColorForm) == mrAbort; }},
      {"ErrorForm",
       [] {
         ErrorForm->ShowText("error: something");
         return ErrorForm->ModalResult() == mrCancel;
       }},
      {"Rename",
       [] {
         std::string name = "Levels";
         return !InputQuery("Rename", "Please enter new name:", name) && name == "Levels";
       }},
      {"Save Changes?",
       [] {
         return MessageDlg("Save Changes?", "Do you want to save the current project?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}) == mrCancel;
       }},
      {"Error", [] { return MessageDlg("Error", "invalid file", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}) == mrCancel; }},
      {"Open Project",
       [] {
         TOpenDialog dialog(nullptr);
         dialog.SetTitle("Open Project");
         return !dialog.Execute();
       }},
      {"Save Project",
       [] {
         TSaveDialog dialog(nullptr);
         dialog.SetTitle("Save Project");
         return !dialog.Execute();
       }},
  };
  for (const TCase& c : cases) {
    bool cancelled = false;
    Act(c.title, {"Escape"}, [&] { cancelled = c.openAndCancelled(); });
    EXPECT_TRUE(cancelled) << c.title;
  }
  EXPECT_EQ(consumer->GetSource(0), nullptr);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
