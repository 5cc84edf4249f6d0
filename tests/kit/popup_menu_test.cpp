/*
 * Opens a control's context menu with a simulated right click and chooses entries from it. The
 * shared click handler appends the entry's tag to chosen_, while OnPopup counts openings in
 * popups_ and enables "&Load Texture" according to loadable_. A test therefore sets loadable_
 * before it opens the menu, and reads chosen_ after choosing.
 */
#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/popup_menu.h"
#include "tests/support/kit/menu_driver.h"

namespace tsq::test {
namespace {

// A node-window-like form: a control with a context menu whose entries share one handler that
// tells them apart by their Tag, and whose OnPopup enables the entries that fit.
class PopupMenuTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skip in the base SetUp does not end this function, so it is checked before widgets are
    // made.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(60, 60, 200, 150);
    preview_ = new TControl(form_.get());
    preview_->SetName("PreviewPB");
    preview_->SetBounds(10, 10, 100, 75);
    preview_->SetParent(form_.get());
    menu_ = new TPopupMenu(form_.get());
    menu_->SetName("MainPM");
    int tag = 0;
    for (const char* caption : {"&Rename", "-", "&Load Texture", "&Save Texture", "-", "&Delete"}) {
      auto* item = new TMenuItem(form_.get());
      item->SetCaption(caption);
      // Lines use up no tag, so the entries count on across them: "&Rename" is 0, "&Load Texture"
      // 1, "&Save Texture" 2 and "&Delete" 3.
      if (!item->IsLine()) item->SetTag(tag++);
      // The cast needs no check because this handler is set on menu items alone.
      item->SetOnClick([this](TComponent* sender) { chosen_.push_back(static_cast<TMenuItem*>(sender)->Tag()); });
      menu_->Items()->Add(item);
    }
    menu_->SetOnPopup([this](TComponent*) {
      ++popups_;
      menu_->FindPath("&Load Texture")->SetEnabled(loadable_);
    });
    preview_->SetPopupMenu(menu_);
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(preview_->Handle()); }));
  }

  std::unique_ptr<TForm> form_;
  TControl* preview_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  std::vector<intptr_t> chosen_;
  int popups_ = 0;
  bool loadable_ = false;
};

TEST_F(PopupMenuTest, ARightClickOpensTheMenuForTheControlAndAnEntryRunsWithItsTag) {
  TPopupMenu& menu = TMenuDriver::OpenContextMenu(*preview_);
  EXPECT_EQ(&menu, menu_);
  EXPECT_EQ(menu.PopupComponent(), preview_);
  // At least one opening is required; the exact number is left open.
  EXPECT_GE(popups_, 1);
  TMenuDriver::ChoosePopup(menu, "&Delete");
  EXPECT_TRUE(ProcessUntil([&] { return !menu_->IsShown(); })) << "choosing closes the menu";
  EXPECT_EQ(chosen_, std::vector<intptr_t>{3});
  // "&Rename" is enabled, so the refusal comes from the menu no longer being open.
  EXPECT_THROW(TMenuDriver::ChoosePopup(menu, "&Rename"), EInputDriver) << "the menu is closed";
  EXPECT_TRUE(callbackExceptions_.empty());
}

TEST_F(PopupMenuTest, OnPopupDecidesWhatCanBeChosen) {
  TMenuDriver::OpenContextMenu(*preview_);
  EXPECT_THROW(TMenuDriver::ChoosePopup(*menu_, "&Load Texture"), EInputDriver);
  // The entry's state is decided when the menu opens, so it is closed and opened again for the new
  // value of loadable_ to count.
  menu_->Close();
  loadable_ = true;
  TMenuDriver::OpenContextMenu(*preview_);
  TMenuDriver::ChoosePopup(*menu_, "&Load Texture");
  EXPECT_EQ(chosen_, std::vector<intptr_t>{1});
}

TEST_F(PopupMenuTest, AControlOutlivesItsFreedMenu) {
  // Frees the menu ahead of its form. From here on menu_ points at a deleted object and must not
  // be used; the control's own reference is expected to be null.
  form_->FreeComponent(menu_);
  EXPECT_EQ(preview_->PopupMenu(), nullptr);
  EXPECT_THROW(TMenuDriver::OpenContextMenu(*preview_), EInputDriver);
}

}  // namespace
}  // namespace tsq::test
