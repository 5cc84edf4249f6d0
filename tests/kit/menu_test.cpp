/*
 * Sends key presses and caption paths to a real GTK main menu and checks which handlers ran, which
 * labels GTK shows and how the menu follows its form. The fixture builds one entry tree whose
 * handlers all append "caption#tag" to clicked_, and the tests compare that log with what they
 * expect. TMenuDriver supplies the input. Mapping a window takes turns of the event loop, so the
 * tests wait with ProcessUntil before they send keys to a new window or measure it.
 */
#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/application.h"
#include "kit/form.h"
#include "kit/main_menu.h"
#include "tests/support/kit/menu_driver.h"

namespace tsq::test {
namespace {

// A form with a main menu in the shape the program's main window has.
class MenuTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // The base SetUp can skip the test, but its return does not end this function, so the flag has
    // to be looked at before widgets are made.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetName("MenuForm");
    form_->SetBounds(40, 40, 400, 300);
    menu_ = new TMainMenu(form_.get());
    TMenuItem* file = AddEntry(menu_->Items(), "&File");
    AddEntry(file, "&New Project", "Ctrl+N");
    TMenuItem* presets = AddEntry(file, "Presets");
    // The presets get the tags 0 to 2, so "Preset 2" logs as "Preset 2#2". The other entries keep
    // tag 0 and log with "#0".
    for (int tag = 0; tag < 3; ++tag) AddEntry(presets, "Preset " + std::to_string(tag))->SetTag(tag);
    AddEntry(file, "-");
    AddEntry(file, "&Save Project", "Ctrl+S");
    AddEntry(file, "S&ave Project As ...", "Ctrl+Shift+S");
    AddEntry(file, "&Exit", "Ctrl+Q");
    TMenuItem* items = AddEntry(menu_->Items(), "&Items");
    // Starts disabled so that choosing it by path can be shown to fail.
    AddEntry(items, "&Rename")->SetEnabled(false);
    AddEntry(items, "Delete &All Items", "Ctrl+Delete");
    form_->SetMenu(menu_);
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(menu_->Handle()); })) << "the menu bar never showed";
  }

  // Builds an entry owned by the form, appends it to the parent and returns it, so that a caller
  // can go on to set its tag. An empty shortcut text means that none is set. The handler reads
  // caption and tag at the moment of the click, so a tag or caption set after this call still
  // shows up in the log.
  TMenuItem* AddEntry(TMenuItem* parent, const std::string& caption, const std::string& shortCut = "") {
    auto* item = new TMenuItem(form_.get());
    item->SetCaption(caption);
    if (!shortCut.empty()) item->SetShortCut(shortCut);
    item->SetOnClick([this](TComponent* sender) {
      auto* entry = dynamic_cast<TMenuItem*>(sender);
      clicked_.push_back(entry != nullptr ? entry->Caption() + "#" + std::to_string(entry->Tag()) : "?");
    });
    parent->Add(item);
    return item;
  }

  std::unique_ptr<TForm> form_;
  TMainMenu* menu_ = nullptr;
  // The log of clicks in order, with captions as set, ampersands included.
  std::vector<std::string> clicked_;
};

TEST_F(MenuTest, ShortcutsReachTheirEntrysHandler) {
  struct Case {
    const char* keys;
    std::vector<std::string> clicked;
  };
  const std::vector<Case> cases{
      {"Ctrl+N", {"&New Project#0"}},
      {"Ctrl+S", {"&Save Project#0"}},
      {"Ctrl+Shift+S", {"S&ave Project As ...#0"}},
      {"Ctrl+Delete", {"Delete &All Items#0"}},
      {"Ctrl+Q", {"&Exit#0"}},
      {"Ctrl+R", {}},  // no entry has it
      {"N", {}},       // a shortcut needs its modifiers
  };
  for (const Case& c : cases) {
    clicked_.clear();
    TMenuDriver::PressShortCut(*form_, c.keys);
    // Lets pending events run before the comparison; a late click would otherwise be missed here
    // or be logged under the next case.
    Application().ProcessMessages();
    EXPECT_EQ(clicked_, c.clicked) << c.keys;
  }
  EXPECT_TRUE(callbackExceptions_.empty());
}

TEST_F(MenuTest, ADisabledOrRemovedEntryIgnoresItsShortcutAndAChangedOneTakesTheNewOne) {
  TMenuItem* deleteAll = menu_->FindPath("&Items/Delete &All Items");
  // Of the four key presses in this test, one may be logged: the first meets a disabled entry, the
  // second uses the shortcut just replaced, the third uses the new Ctrl+D and counts, and the
  // fourth comes after the entry has left the menu.
  deleteAll->SetEnabled(false);
  TMenuDriver::PressShortCut(*form_, "Ctrl+Delete");
  deleteAll->SetEnabled(true);
  deleteAll->SetShortCut("Ctrl+D");
  TMenuDriver::PressShortCut(*form_, "Ctrl+Delete");
  TMenuDriver::PressShortCut(*form_, "Ctrl+D");
  EXPECT_EQ(clicked_, std::vector<std::string>{"Delete &All Items#0"});
  deleteAll->Parent()->Remove(deleteAll);
  TMenuDriver::PressShortCut(*form_, "Ctrl+D");
  EXPECT_EQ(clicked_.size(), 1u);
}

TEST_F(MenuTest, MnemonicsOpenTheMenuAndChooseTheEntry) {
  // Alt+F opens "&File"; then "a" chooses "S&ave Project As ...", not "&Save Project". Opening a
  // sub-menu counts as a click on its entry.
  GtkWidget* fileMenu = menu_->FindPath("&File")->ShellHandle();
  TMenuDriver::PressShortCut(*form_, "Alt+F");
  // The next key is meant for the open menu, so the menu has to be on screen before it is sent.
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(fileMenu); })) << "Alt+F was lost: no file menu";
  TMenuDriver::PressShortCut(*form_, "A");
  ASSERT_TRUE(ProcessUntil([&] { return !clicked_.empty(); }));
  EXPECT_EQ(clicked_.back(), "S&ave Project As ...#0");
  // How often opening the menu logs "&File#0" is left open, but nothing else may come before the
  // chosen entry. With the log {"&File#0", "S&ave Project As ...#0"} the count is 1 and the size
  // less one is 1.
  EXPECT_EQ(std::count(clicked_.begin(), clicked_.end(), "&File#0"), static_cast<long>(clicked_.size()) - 1);
  EXPECT_FALSE(gtk_widget_get_mapped(fileMenu)) << "choosing closes the menu";
}

TEST_F(MenuTest, ChoosingByCaptionPathRunsTheEntryWithItsTag) {
  // A path is the captions from the menu bar down, joined by slashes, with their ampersands.
  TMenuDriver::Choose(*form_, "&File/Presets/Preset 2");
  TMenuDriver::Choose(*form_, "&File/&New Project");
  EXPECT_EQ(clicked_, (std::vector<std::string>{"Preset 2#2", "&New Project#0"}));

  struct Case {
    const char* path;
    const char* fault;
  };
  menu_->FindPath("&File/Presets/Preset 1")->SetVisible(false);
  // One case for each reason to refuse: a disabled entry, a path that lacks the ampersand of
  // "&Save Project" and so matches nothing, the preset hidden above, an entry that opens a
  // sub-menu, and a separator line.
  for (const Case& c : {Case{"&Items/&Rename", "disabled"}, Case{"&File/Save Project", "no menu entry"},
                        Case{"&File/Presets/Preset 1", "hidden"}, Case{"&File/Presets", "can be chosen"},
                        Case{"&File/-", "can be chosen"}}) {
    try {
      TMenuDriver::Choose(*form_, c.path);
      // Records the failure without leaving the loop, so the remaining paths are still tried.
      ADD_FAILURE() << c.path << " was chosen";
    } catch (const EInputDriver& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.path << ": " << e.what();
    }
  }
  // Still the two clicks from the start of the test: the refused choices ran no handler.
  EXPECT_EQ(clicked_.size(), 2u);
}

// The GTK menu as a user sees it: the labels with their accelerator letters, in order.
std::vector<std::string> ShownEntries(GtkWidget* shell) {
  std::vector<std::string> shown;
  // GTK returns a new list of borrowed widgets, so the list is freed below and the widgets are
  // left alone.
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* it = children; it != nullptr; it = it->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(it->data));
    // A separator is reported as "-", the caption that makes one. An item whose child is not a
    // label adds nothing to the result.
    if (GTK_IS_SEPARATOR_MENU_ITEM(it->data))
      shown.push_back("-");
    else if (GTK_IS_LABEL(child))
      shown.push_back(gtk_label_get_label(GTK_LABEL(child)));
  }
  g_list_free(children);
  return shown;
}

TEST_F(MenuTest, TheMenuShowsTheEntryTreeAndFollowsItsChanges) {
  TMenuItem* file = menu_->FindPath("&File");
  // The raw label text is compared, so the accelerator letter shows as an underscore before it:
  // "&File" reads "_File".
  EXPECT_EQ(ShownEntries(menu_->Handle()), (std::vector<std::string>{"_File", "_Items"}));
  EXPECT_EQ(ShownEntries(file->ShellHandle()),
            (std::vector<std::string>{"_New Project", "Presets", "-", "_Save Project", "S_ave Project As ...", "_Exit"}));

  auto* open = new TMenuItem(form_.get());
  open->SetCaption("&Open Project ...");
  // Positions count from 0, so the new entry lands third, after "&New Project" and "Presets".
  file->Insert(2, open);
  // Changing a caption can change the kind of entry. Here the line becomes a normal entry, whose
  // "&&" shows as a single ampersand, and below "&Exit" becomes a line, both in their old places.
  menu_->FindPath("&File/-")->SetCaption("Save && Load");
  menu_->FindPath("&File/&Exit")->SetCaption("-");
  EXPECT_EQ(ShownEntries(file->ShellHandle()), (std::vector<std::string>{"_New Project", "Presets", "_Open Project ...",
                                                                         "Save & Load", "_Save Project",
                                                                         "S_ave Project As ...", "-"}));
  // An entry that loses its last sub-entry can be chosen again.
  TMenuItem* rename = menu_->FindPath("&Items/&Rename");
  rename->SetEnabled(true);
  TMenuItem* presets = menu_->FindPath("&File/Presets");
  while (presets->Count() > 0) presets->Remove(presets->Items(0));
  // The same path is refused while the entry has sub-entries; with all of them removed it runs its
  // own handler.
  TMenuDriver::Choose(*form_, "&File/Presets");
  EXPECT_EQ(clicked_, std::vector<std::string>{"Presets#0"});
}

TEST_F(MenuTest, TheClientAreaStartsBelowTheMenuBar) {
  auto* top = new TControl(form_.get());
  top->SetAlign(TAlign::alTop);
  top->SetHeight(20);
  top->SetParent(form_.get());
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(top->Handle()); }));
  int barHeight = menu_->Handle()->allocation.height;
  EXPECT_GT(barHeight, 0);
  // The client height is what the bar leaves of the form's 300 pixels, so a bar of 25 would give
  // 275. Layout may settle after the control is mapped, so the value is polled.
  EXPECT_TRUE(ProcessUntil([&] { return form_->ClientHeight() == 300 - barHeight; })) << form_->ClientHeight();
  int x = -1, y = -1;
  // Gives the control's top left corner in the coordinates of the form's widget, which include the
  // bar. GTK stores nothing when it cannot translate, and the starting value of -1 would then fail
  // the checks.
  gtk_widget_translate_coordinates(top->Handle(), form_->Handle(), 0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, barHeight);
}

TEST_F(MenuTest, MenuAndFormMayGoInEitherOrderAndAMenuMovesBetweenForms) {
  // The menu of the fixture moves to a second form; freeing that form leaves the menu usable.
  auto other = std::make_unique<TForm>();
  other->SetBounds(500, 40, 300, 200);
  other->Show();
  // Giving the menu to a second form takes it from the first, whose Menu() is null from then on.
  other->SetMenu(menu_);
  EXPECT_EQ(form_->Menu(), nullptr);
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(menu_->Handle()); }));
  TMenuDriver::PressShortCut(*other, "Ctrl+N");
  // The menu was created with form_ as its owner, so it outlives the form it is attached to here
  // and can be attached again.
  other.reset();
  EXPECT_EQ(menu_->Form(), nullptr);
  form_->SetMenu(menu_);
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(menu_->Handle()); }));
  TMenuDriver::PressShortCut(*form_, "Ctrl+N");
  EXPECT_EQ(clicked_, (std::vector<std::string>{"&New Project#0", "&New Project#0"}));

  // A menu freed before its form leaves the form without one.
  auto* second = new TMainMenu(nullptr);
  form_->SetMenu(second);
  // This menu was created without an owner, so the test deletes it itself while the form still
  // uses it.
  delete second;
  EXPECT_EQ(form_->Menu(), nullptr);
  // Hiding and showing again checks that the form still works once its menu has been deleted.
  form_->Hide();
  form_->Show();
  EXPECT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form_->Handle()); }));
}

TEST_F(MenuTest, AFormDockedAndUndockedAgainGetsItsMenuBack) {
  TForm host;
  host.SetBounds(500, 40, 300, 200);
  host.Show();
  // Docks the form in the host and takes it out again. The form is shown anew afterwards, and it
  // leaves the host before the host, a local, is destroyed at the end of the test.
  form_->SetParent(&host);
  form_->SetParent(nullptr);
  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(menu_->Handle()); }));
  TMenuDriver::PressShortCut(*form_, "Ctrl+N");
  EXPECT_EQ(clicked_, std::vector<std::string>{"&New Project#0"});
}

}  // namespace
}  // namespace tsq::test
