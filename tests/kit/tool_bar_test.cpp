/*
 * Checks that tool buttons and the menu entries they are tied to act as one: picture, enabled
 * state, click and drop-down menu. The fixture builds the menu first, ties buttons to its entries
 * and waits until the bar is mapped, since the tests click real widgets. Click handlers of entries
 * and buttons write to one shared log, so a test drives the bar through TMenuDriver and then
 * compares the log to see what ran and in which order. Appearance is read back from the GTK
 * widgets behind the controls.
 */
#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/image_list.h"
#include "kit/main_menu.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "tests/support/kit/menu_driver.h"

namespace tsq::test {
namespace {

// A main-window-like form: a menu with an add sub-menu and item commands, and a tool bar whose
// buttons are tied to those entries.
class ToolBarTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skipped base set-up leaves form_ and the pointers below null.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(80, 80, 400, 200);
    menu_ = new TMainMenu(form_.get());
    TMenuItem* items = Entry(menu_->Items(), "&Items");
    texture_ = Entry(Entry(items, "&Add Item"), "&Texture");
    for (const char* caption : {"&RGB", "RGB&A"}) Entry(texture_, caption);
    // Disabled from the start, so that the drop-down test can see it refused first and chosen once
    // enabled.
    Entry(texture_, "&Luminance")->SetEnabled(false);
    deleteItem_ = Entry(items, "&Delete Item");
    deleteItem_->SetStockImage(GTK_STOCK_DELETE);
    form_->SetMenu(menu_);

    bar_ = new TToolBar(form_.get());
    bar_->SetAlign(TAlign::alTop);
    bar_->SetHeight(30);
    bar_->SetFlat(true);
    bar_->SetParent(form_.get());
    addTexture_ = Button("NewTextureBt", TToolButtonStyle::tbsDropDown, "Add Texture Item");
    addTexture_->SetMenuItem(texture_);
    // Logs before it opens the menu, so the button's name stands ahead of whatever is then chosen.
    // The cast holds because the handler is set on a TToolButton only.
    addTexture_->SetOnClick([this](TComponent* sender) {
      clicked_.push_back("NewTextureBtClick");
      static_cast<TToolButton*>(sender)->CheckMenuDropdown();
    });
    // No pointer is kept, but the divider takes index 1 among the bar's buttons, which puts
    // DeleteItemBt at 2 and LockBt at 3.
    Button("Divider", TToolButtonStyle::tbsDivider, "");
    deleteButton_ = Button("DeleteItemBt", TToolButtonStyle::tbsButton, "Delete Item");
    // This button gets no click handler of its own: what its click logs can only come from the
    // entry.
    deleteButton_->SetMenuItem(deleteItem_);
    lock_ = Button("LockBt", TToolButtonStyle::tbsCheck, "Lock");
    // Reads Down() during the click, so the log shows the state the button has by then, not the
    // one it is leaving.
    lock_->SetOnClick([this](TComponent*) { clicked_.push_back(lock_->Down() ? "lock down" : "lock up"); });
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(lock_->Handle()); })) << "the tool bar never showed";
  }

  TMenuItem* Entry(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(form_.get());
    item->SetCaption(caption);
    // Only entries without children log. The count is taken at the click, not here, because an
    // entry is made before its sub-entries are added to it. The caption is logged with its "&".
    item->SetOnClick([this](TComponent* sender) {
      auto* entry = dynamic_cast<TMenuItem*>(sender);
      if (entry != nullptr && entry->Count() == 0) clicked_.push_back(entry->Caption());
    });
    parent->Add(item);
    return item;
  }

  TToolButton* Button(const std::string& name, TToolButtonStyle style, const std::string& hint) {
    auto* button = new TToolButton(form_.get());
    button->SetName(name);
    button->SetStyle(style);
    button->SetHint(hint);
    // Joins the bar last, with name, style and hint already set; the order of the calls to this
    // helper is the order on the bar.
    button->SetToolBar(bar_);
    return button;
  }

  // Passed as owner to the menu, the entries, the bar and the buttons, which is why the members
  // below are plain pointers.
  std::unique_ptr<TForm> form_;
  TMainMenu* menu_ = nullptr;
  TMenuItem* texture_ = nullptr;
  TMenuItem* deleteItem_ = nullptr;
  TToolBar* bar_ = nullptr;
  TToolButton* addTexture_ = nullptr;
  TToolButton* deleteButton_ = nullptr;
  TToolButton* lock_ = nullptr;
  std::vector<std::string> clicked_;
};

TEST_F(ToolBarTest, ButtonsStandInOrderWithTheirHintsAndDividers) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar_->Handle()));
  std::vector<GtkWidget*> shown;
  for (GList* it = children; it != nullptr; it = it->next) shown.push_back(GTK_WIDGET(it->data));
  // Frees the list only; the widgets in it still belong to the bar.
  g_list_free(children);
  ASSERT_EQ(shown.size(), 4u);
  for (int i = 0; i < bar_->ButtonCount(); ++i) EXPECT_EQ(shown[i], bar_->Buttons(i)->Handle()) << i;
  EXPECT_TRUE(GTK_IS_SEPARATOR_TOOL_ITEM(shown[1]));
  EXPECT_TRUE(gtk_separator_tool_item_get_draw(GTK_SEPARATOR_TOOL_ITEM(shown[1])));
  gchar* tip = gtk_widget_get_tooltip_text(gtk_bin_get_child(GTK_BIN(shown[2])));  // GTK puts it on the button
  EXPECT_STREQ(tip, "Delete Item");
  g_free(tip);
}

// The picture a tool item or menu entry shows: a pixbuf, or the name of a stock icon.
struct Shown {
  // Borrowed from the image without a reference, so it is good for comparing while the image
  // lives.
  GdkPixbuf* pixbuf = nullptr;
  std::string stock;
};

// A null widget or one that is no image gives an empty Shown. The storage type is asked first
// because each getter suits only its own kind, and the stock name is copied since the image owns
// that string.
Shown PictureOf(GtkWidget* image) {
  Shown shown;
  if (!GTK_IS_IMAGE(image)) return shown;
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF) shown.pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(image));
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_STOCK) {
    gchar* stock = nullptr;
    gtk_image_get_stock(GTK_IMAGE(image), &stock, nullptr);
    shown.stock = stock;
  }
  return shown;
}

TEST_F(ToolBarTest, PicturesComeFromTheImageListsByIndexOrFromTheTiedEntry) {
  auto* images = new TImageList(form_.get());
  GdkPixbuf* drawn = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  // A new pixbuf's memory is not cleared, so it is filled: red 0x20, green 0xA0, blue 0x40,
  // opaque.
  gdk_pixbuf_fill(drawn, 0x20A040FF);
  images->Add(drawn);
  g_object_unref(drawn);
  menu_->SetImages(images);
  bar_->SetImages(images);
  // Set after the button was tied and both lists were given: the button has to follow a later
  // change of its entry.
  texture_->SetImageIndex(0);
  lock_->SetImageIndex(0);
  GtkWidget* entryImage = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(texture_->Handle()));
  // Compares pointers, so the widget must show the list's own pixbuf and not a copy with equal
  // pixels.
  EXPECT_EQ(PictureOf(entryImage).pixbuf, images->Picture(0));
  EXPECT_EQ(PictureOf(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(lock_->Handle()))).pixbuf, images->Picture(0));
  EXPECT_EQ(PictureOf(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(addTexture_->Handle()))).pixbuf,
            images->Picture(0))
      << "the tied entry's picture";
  // The entry has a stock image and no index, so the button shows the stock icon although the bar
  // has an image list.
  EXPECT_EQ(PictureOf(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(deleteButton_->Handle()))).stock,
            GTK_STOCK_DELETE);
  lock_->SetImageIndex(5);  // outside the list: no picture
  EXPECT_EQ(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(lock_->Handle())), nullptr);
}

TEST_F(ToolBarTest, ATiedButtonRunsItsEntryAndFollowsItsEnabledState) {
  TMenuDriver::ClickToolButton(*deleteButton_);
  EXPECT_EQ(clicked_, std::vector<std::string>{"&Delete Item"});
  deleteItem_->SetEnabled(false);
  EXPECT_FALSE(deleteButton_->Enabled());
  EXPECT_FALSE(gtk_widget_is_sensitive(deleteButton_->Handle()));
  EXPECT_THROW(TMenuDriver::ClickToolButton(*deleteButton_), EInputDriver);
  deleteItem_->SetEnabled(true);
  TMenuDriver::ClickToolButton(*deleteButton_);
  // One click before and one after the disabled spell: the refused click in between logged
  // nothing.
  EXPECT_EQ(clicked_.size(), 2u);
}

TEST_F(ToolBarTest, ACheckButtonStaysDownAndOnlyTheUsersChangeClicks) {
  lock_->SetDown(true);
  EXPECT_TRUE(clicked_.empty()) << "setting Down from code is no click";
  TMenuDriver::ClickToolButton(*lock_);
  TMenuDriver::ClickToolButton(*lock_);
  // The button was set down from code, so the first click releases it and the second presses it
  // again.
  EXPECT_EQ(clicked_, (std::vector<std::string>{"lock up", "lock down"}));
}

TEST_F(ToolBarTest, ADropDownButtonOpensItsEntrysSubMenuAndItsOwnClickDropsItDownToo) {
  TMenuDriver::OpenToolButtonMenu(*addTexture_);
  EXPECT_THROW(TMenuDriver::ChooseToolButtonMenu(*addTexture_, "&Luminance"), EInputDriver) << "disabled";
  TMenuDriver::ChooseToolButtonMenu(*addTexture_, "RGB&A");
  EXPECT_TRUE(ProcessUntil([&] { return !TMenuDriver::ToolButtonMenuShown(*addTexture_); }));
  // The button's own name is absent: opening the menu this way does not run its click handler.
  EXPECT_EQ(clicked_, std::vector<std::string>{"RGB&A"});

  // The copy follows the sub-menu as it is when it drops down.
  texture_->Find("&Luminance")->SetEnabled(true);
  // Emptied so that the first record below can only stem from the click on the button.
  clicked_.clear();
  TMenuDriver::ClickToolButton(*addTexture_);
  ASSERT_TRUE(ProcessUntil([&] { return TMenuDriver::ToolButtonMenuShown(*addTexture_); }))
      << "the button's own click was lost: its menu did not drop down";
  EXPECT_EQ(clicked_.front(), "NewTextureBtClick");
  TMenuDriver::ChooseToolButtonMenu(*addTexture_, "&Luminance");
  EXPECT_EQ(clicked_.back(), "&Luminance");
}

TEST_F(ToolBarTest, AButtonLetsGoOfAFreedEntry) {
  // texture_ and deleteItem_ must not be used after these two calls.
  form_->FreeComponent(texture_);
  form_->FreeComponent(deleteItem_);
  EXPECT_EQ(addTexture_->MenuItem(), nullptr);
  EXPECT_EQ(deleteButton_->MenuItem(), nullptr);
  // The button can still be clicked without its entry, but nothing is left to log the click.
  TMenuDriver::ClickToolButton(*deleteButton_);
  EXPECT_TRUE(clicked_.empty());
}

}  // namespace
}  // namespace tsq::test
