#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/popup_menu.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"

namespace tsq::test {
namespace {

// A node-window-like form: a control with a context menu whose entries share one handler that
// tells them apart by their Tag, and whose OnPopup enables the entries that fit.
class PopupMenuTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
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
      if (!item->IsLine()) item->SetTag(tag++);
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
  EXPECT_GE(popups_, 1);
  TMenuDriver::ChoosePopup(menu, "&Delete");
  EXPECT_TRUE(ProcessUntil([&] { return !menu_->IsShown(); })) << "choosing closes the menu";
  EXPECT_EQ(chosen_, std::vector<intptr_t>{3});
  EXPECT_THROW(TMenuDriver::ChoosePopup(menu, "&Rename"), EInputDriver) << "the menu is closed";
  EXPECT_TRUE(callbackExceptions_.empty());
}

TEST_F(PopupMenuTest, OnPopupDecidesWhatCanBeChosen) {
  TMenuDriver::OpenContextMenu(*preview_);
  EXPECT_THROW(TMenuDriver::ChoosePopup(*menu_, "&Load Texture"), EInputDriver);
  menu_->Close();
  loadable_ = true;
  TMenuDriver::OpenContextMenu(*preview_);
  TMenuDriver::ChoosePopup(*menu_, "&Load Texture");
  EXPECT_EQ(chosen_, std::vector<intptr_t>{1});
}

TEST_F(PopupMenuTest, AControlOutlivesItsFreedMenu) {
  form_->FreeComponent(menu_);
  EXPECT_EQ(preview_->PopupMenu(), nullptr);
  EXPECT_THROW(TMenuDriver::OpenContextMenu(*preview_), EInputDriver);
}

gboolean CountEmission(GSignalInvocationHint*, guint, const GValue*, gpointer count) {
  ++*static_cast<int*>(count);
  return TRUE;
}

// GTK tells every widget of a grab's window group when the grab begins and ends: a menu over a
// form of thousands of controls (a canvas of node windows) must tell only its own widgets.
TEST_F(PopupMenuTest, ItsGrabReachesOnlyTheMenuNotTheControlsOfTheFormBeneath) {
  for (int i = 0; i < 1000; ++i) {
    auto* control = new TControl(form_.get());
    // Without windows of their own, as node windows are: GDK would clip each against the others.
    control->SetWindowless(true);
    control->SetBounds(120 + i % 20, 10 + i % 30, 40, 30);
    control->SetParent(form_.get());
  }
  ASSERT_TRUE(ProcessUntil([&] { return !gtk_events_pending(); }));
  int told = 0;
  const guint signal = g_signal_lookup("grab-notify", GTK_TYPE_WIDGET);
  const gulong hook = g_signal_add_emission_hook(signal, 0, CountEmission, &told, nullptr);
  TMenuDriver::OpenContextMenu(*preview_);
  TInputDriver::PressKey(*form_, GDK_Escape);
  const bool closed = ProcessUntil([&] { return !menu_->IsShown(); });
  g_signal_remove_emission_hook(signal, hook);
  EXPECT_TRUE(closed) << "Escape, sent to the form's window, closes the menu";
  EXPECT_GT(told, 0) << "the menu's own widgets are told of its grab";
  EXPECT_LT(told, 100) << "widgets told of the menu's grab and its end";
}

// The menu takes the input of the program's other windows while it is open, as a grab does: a
// click elsewhere closes it and reaches nothing else, and keys sent to the form choose an entry.
TEST_F(PopupMenuTest, WhileOpenAClickElsewhereOnlyClosesItAndTheFormsKeysGoToIt) {
  auto* other = new TControl(form_.get());
  other->SetBounds(120, 10, 60, 60);
  other->SetParent(form_.get());
  int pressed = 0, keys = 0;
  other->SetOnMouseDown([&](TComponent*, TMouseButton, TShiftState, int, int) { ++pressed; });
  form_->SetOnKeyDown([&](TComponent*, uint32_t&, TShiftState) { ++keys; });
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(other->Handle()); }));

  TMenuDriver::OpenContextMenu(*preview_);
  // GTK keeps a menu open on a release within half a second of its opening (the driver's clock
  // goes on 10 ms an event): the pointer moves over the control a while first.
  for (int i = 0; i < 60; ++i) TInputDriver::MouseMove(*other, 10 + i % 40, 20);
  TInputDriver::Click(*other);
  EXPECT_TRUE(ProcessUntil([&] { return !menu_->IsShown(); })) << "a click outside closes the menu";
  EXPECT_EQ(pressed, 0) << "the click outside acts on nothing beneath the menu";
  TInputDriver::Click(*other);
  EXPECT_EQ(pressed, 1) << "with the menu closed a click reaches the control again";

  TMenuDriver::OpenContextMenu(*preview_);
  TInputDriver::PressKey(*form_, GDK_Down);
  TInputDriver::PressKey(*form_, GDK_Return);
  EXPECT_TRUE(ProcessUntil([&] { return !menu_->IsShown(); }));
  EXPECT_EQ(chosen_, std::vector<intptr_t>{0}) << "Down and Return chose the first entry";
  EXPECT_EQ(keys, 0) << "the keys went to the menu, not the form";
  EXPECT_TRUE(callbackExceptions_.empty());
}

}  // namespace
}  // namespace tsq::test
