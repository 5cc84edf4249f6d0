// Texts the user reads in the program's windows under a window manager: each is as wide as the
// room its control got, measured in the fonts of the display (a caption or value that runs
// past its control is cut).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "items/blend_generator.h"
#include "items/item_list.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "kit/check_box.h"
#include "tests/support/kit/input_driver.h"
#include "kit/list_box.h"
#include "tests/support/kit/menu_driver.h"
#include "kit/paint_box.h"
#include "program_forms_fixture.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/ext_float_track_bar.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using CaptionsWholeTest = ProgramFormsTest;

int LayoutWidth(PangoLayout* layout) {
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  return width;
}

// The float track bars of a form, with its controls that are shown.
std::vector<TExtFloatTrackBar*> ShownFloatTrackBars(TComponent& form) {
  std::vector<TExtFloatTrackBar*> bars;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* bar = dynamic_cast<TExtFloatTrackBar*>(form.Components(i)))
      if (bar->SpinEdit() != nullptr && gtk_widget_get_mapped(bar->SpinEdit()->Handle())) bars.push_back(bar);
  return bars;
}

// The width of the spin edit's text and of the room its entry shows text in.
struct TSpinText {
  std::string text;
  int textWidth;
  int roomWidth;
};

TSpinText SpinTextOf(TFloatSpinEdit& spin) {
  GtkEntry* entry = GTK_ENTRY(spin.Handle());
  int room = 0, height = 0;
  gdk_drawable_get_size(entry->text_area, &room, &height);
  return {gtk_entry_get_text(entry), LayoutWidth(gtk_entry_get_layout(entry)), room};
}

TEST_F(CaptionsWholeTest, ThePreviewWindowsLockBoxShowsItsCaptionWholeInsideTheWindow) {
  ASSERT_TRUE(RenderForm->Visible());
  auto& lock = D::Find<TCheckBox>(*RenderForm, "LockViewCb");
  D::Click(lock);  // waits for the window to be placed and drawn, as a user would
  D::Click(lock);
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(lock.Handle()));
  ASSERT_TRUE(GTK_IS_LABEL(label));
  EXPECT_GE(label->allocation.width, LayoutWidth(gtk_label_get_layout(GTK_LABEL(label))))
      << "\"Lock View on current Item\" in a box of " << lock.Width() << " pixels";
  EXPECT_LE(lock.Left() + lock.Width(), RenderForm->ClientWidth());
  EXPECT_EQ(RenderForm->Width(), 455) << "the window keeps its width";
  // No other control of the top panel lies under it.
  TControl* panel = lock.Parent();
  for (int i = 0; i < RenderForm->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TControl*>(RenderForm->Components(i));
    if (other == nullptr || other == &lock || other->Parent() != panel) continue;
    const bool apart = other->Left() + other->Width() <= lock.Left() || other->Top() + other->Height() <= lock.Top() ||
                       lock.Left() + lock.Width() <= other->Left() || lock.Top() + lock.Height() <= other->Top();
    EXPECT_TRUE(apart) << other->Name();
  }
  EXPECT_TRUE(errors_.empty());
}

// A node window whose item has no preview yet shows "No preview" over "available", both whole:
// no letter reaches the preview's first or last two columns.
TEST_F(CaptionsWholeTest, ANodeWindowsNoPreviewTextFitsItsWindow) {
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Generator/B&lend");
  TItemControl* window = MainForm->ActiveItemControl();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Width(), 100);
  auto& preview = D::Find<TPaintBox>(*window, "PreviewPB");
  D::Click(preview);
  RaiseForReading(*window);
  const int width = preview.Handle()->allocation.width;
  int dark = 0, darkAtTheSides = 0;
  for (int y = 15; y < 62; ++y)
    for (int x = 0; x < width; ++x) {
      const TColor pixel = ControlPixel(preview, x, y);
      if ((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) > 3 * 0x80) continue;
      ++dark;
      if (x < 2 || x >= width - 2) ++darkAtTheSides;
    }
  EXPECT_GT(dark, 50) << "the text is drawn";
  EXPECT_EQ(darkAtTheSides, 0) << "in a preview " << width << " pixels wide";
  EXPECT_TRUE(errors_.empty());
}

// Every spin edit beside a float track bar shows the longest values of its range whole.
TEST_F(CaptionsWholeTest, EverySpinEditShowsTheEndsOfItsRangeWhole) {
  const char* entries[] = {
      "&Items/&Add Item/&Filter/&Hue / Saturation",   "&Items/&Add Item/&Filter/&Brightness / Contrast",
      "&Items/&Add Item/&Filter/&Levels",             "&Items/&Add Item/&Generator/&Monochromatic",
      "&Items/&Add Item/&Generator/&Blur",            "&Items/&Add Item/&Generator/N&ormal Map",
      "&Items/&Add Item/&Generator/N&ormal Map Merge", "&Items/&Add Item/&Preview",
  };
  int checked = 0;
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    TMenuDriver::Choose(*MainForm, std::string(entry));
    TSettingsForm* form = MainForm->ActiveSettingsForm();
    ASSERT_NE(form, nullptr);
    // The merge form shows its level once it has a map.
    if (auto* add = dynamic_cast<TControl*>(form->FindComponent("AddItemBt"))) D::Click(*add);
    D::Click(*form);
    const auto bars = ShownFloatTrackBars(*form);
    EXPECT_FALSE(bars.empty());
    for (TExtFloatTrackBar* bar : bars) {
      for (double value : {bar->MinValue(), bar->MaxValue()}) {
        bar->SetValue(value);
        D::ProcessEvents();
        const TSpinText shown = SpinTextOf(*bar->SpinEdit());
        EXPECT_LE(shown.textWidth, shown.roomWidth) << bar->Name() << " shows \"" << shown.text << "\"";
        ++checked;
      }
      EXPECT_LE(bar->SpinEdit()->Left() + bar->SpinEdit()->Width(), bar->Parent()->Width()) << bar->Name();
    }
  }
  EXPECT_GE(checked, 2 * 20);
  EXPECT_TRUE(errors_.empty());
}

// A list form's line names the entry's source with its caption and description, whole in the
// docked form.
TEST_F(CaptionsWholeTest, TheListFormsShowTheirEntriesLinesWhole) {
  struct Case {
    const char* entry;
    const char* list;
  };
  const Case cases[] = {
      {"&Items/&Add Item/&Generator/B&lend", "BlendItemsLB"},
      {"&Items/&Add Item/&Generator/N&ormal Map Merge", "MergeItemsLB"},
  };
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Generator/N&ormal Map");
  TItem* normals = MainForm->ActiveItemControl()->Item();
  normals->SetCaption("Fine Normals of the Old Wall");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TMenuDriver::Choose(*MainForm, std::string(c.entry));
    TItemControl* window = MainForm->ActiveItemControl();
    auto* consumer = dynamic_cast<IItemConsumer*>(window->Item());
    ASSERT_NE(consumer, nullptr);
    consumer->SetSource(0, dynamic_cast<TItem2D*>(normals));
    // The form shows what changed elsewhere when it is bound again.
    MainForm->ActivateItemControl(nullptr);
    MainForm->ActivateItemControl(window);
    TSettingsForm* form = MainForm->ActiveSettingsForm();
    auto& list = D::Find<TListBox>(*form, c.list);
    ASSERT_EQ(list.Items().Count(), 1);
    const std::string line = list.Items()[0];
    EXPECT_NE(line.find("Fine Normals of the Old Wall (NormalMap; "), std::string::npos) << line;
    PangoLayout* layout = gtk_widget_create_pango_layout(list.Handle(), line.c_str());
    const int textWidth = LayoutWidth(layout);
    g_object_unref(layout);
    // The docked form gets its width from the window manager's placing of the main window.
    const auto lineRoom = [&] { return list.ItemRect(0).Right - list.ItemRect(0).Left; };
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return lineRoom() >= textWidth + 4; }, 5000))
        << line << ": " << textWidth << " pixels of text in a line of " << lineRoom();
    EXPECT_LE(list.Left() + list.Width(), form->ClientWidth());
  }
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
