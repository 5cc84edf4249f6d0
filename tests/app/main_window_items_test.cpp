// The main window's filters, generators, custom shader item and presets, in-process with all the
// program's forms, the real item list and render thread: entries chosen and tool buttons pressed
// with the input driver, presets loaded from the real data archive.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/logger.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "render/background_renderer.h"
#include "items/buffered_item.h"
#include "items/item_2d.h"
#include "items/item_classes.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "kit/application.h"
#include "kit/button.h"
#include "kit/dialog_service.h"
#include "kit/form_layout.h"
#include "kit/main_menu.h"
#include "kit/menu_item.h"
#include "kit/panel.h"
#include "kit/speed_button.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "program_forms_fixture.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/item_read_back.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "ui/animated_gif.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/form_creation.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/item_control.h"
#include "ui/item_control_3d.h"
#include "ui/item_control_panel.h"
#include "ui/level_filter_settings_form.h"
#include "ui/main_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;

// The error lines of the log while it lives.
class TErrorLog : public IutlLogConsumer {
public:
  // The subscription is for llError alone, so warnings and information that the program logs
  // meanwhile are not asked for and do not have to be filtered out in WriteLog.
  TErrorLog() { Logger().RegisterConsumer(this, TutlLogLevels{TutlLogLevel::llError}); }
  // The logger is given a bare pointer to this object, so it is taken back here, with the same
  // level set as at registration. The destructor's body runs before the members are destroyed, so
  // mutex_ and lines_ still exist while the consumer is being unregistered.
  ~TErrorLog() override { Logger().UnregisterConsumer(this, TutlLogLevels{TutlLogLevel::llError}); }
  // Only the message is kept; the level and the sender are dropped. The lock lets a line arrive
  // from another thread, such as the one that renders, while the test reads the list.
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(message);
  }
  // Returns a copy made under the lock, so the caller can compare and print it while further lines
  // are still being added.
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class MainWindowItemsTest : public ProgramFormsTest {
protected:
  // The path is made of the captions as the menu holds them, with their "&" marks, joined by "/".
  // A caption may hold a slash of its own, as "&Hue / Saturation" does.
  TMenuItem& Entry(const std::string& path) {
    TMenuItem* entry = MainForm->Menu()->FindPath(path);
    EXPECT_NE(entry, nullptr) << path;
    return *entry;
  }

  // Looks the button up by its component name, not by its hint, since several buttons have an
  // empty hint. An unknown name is recorded as a failure and the first button is returned, because
  // a function that returns a reference cannot use the ASSERT macros.
  TToolButton& Button(const std::string& name) {
    TToolBar& bar = *MainForm->ToolBar();
    for (int i = 0; i < bar.ButtonCount(); ++i)
      if (bar.Buttons(i)->Name() == name) return *bar.Buttons(i);
    ADD_FAILURE() << "no tool button " << name;
    return *bar.Buttons(0);
  }


  // The tests take the item at the highest index for the one added last, so they rely on new items
  // being appended. On an empty list the result is null.
  TItem* LastItem() { return ItemList().GetCount() > 0 ? ItemList().GetItem(ItemList().GetCount() - 1) : nullptr; }


};

// Goes one level deep and keeps the menu's order, so comparing the result with a whole vector
// catches a missing, an extra and a misplaced entry alike.
std::vector<std::string> Captions(TMenuItem& parent) {
  std::vector<std::string> captions;
  for (int i = 0; i < parent.Count(); ++i) captions.push_back(parent.Items(i)->Caption());
  return captions;
}

TEST_F(MainWindowItemsTest, AddMenusAndToolBarHoldTheFilterGeneratorAndCustomEntries) {
  EXPECT_EQ(Captions(Entry("&Items/&Add Item")),
            (std::vector<std::string>{"&Texture", "&Filter", "&Generator", "Custom", "&Preview"}));
  EXPECT_EQ(Captions(Entry("&Items/&Add Item/&Filter")),
            (std::vector<std::string>{"&Hue / Saturation", "&Brightness / Contrast", "&Levels"}));
  EXPECT_EQ(Captions(Entry("&Items/&Add Item/&Generator")),
            (std::vector<std::string>{"&Monochromatic", "&Noise Detection", "&Blur", "B&lend", "M&erge",
                                      "N&ormal Map", "N&ormal Map Merge"}));
  // Pairs an entry's path with its component name. Caption and name are separate properties, so a
  // change of the visible text must leave the name as it is.
  const std::pair<const char*, const char*> names[] = {
      {"&Items/&Add Item/&Filter/&Hue / Saturation", "FilterHueSatMI"},
      {"&Items/&Add Item/&Filter/&Levels", "FilterLevelsMI"},
      {"&Items/&Add Item/&Generator/N&ormal Map Merge", "GenNormalMapMergeMI"},
      {"&Items/&Add Item/Custom", "CustomShaderMI"},
      {"&Items/&Add Item/&Preview", "NewPreviewMI"}};
  for (auto [path, name] : names) EXPECT_EQ(Entry(path).Name(), name) << path;
  // The letter GTK underlines and takes as the entry's key in the open menu: "Custom" has none.
  const std::pair<const char*, guint> mnemonics[] = {{"&Texture", GDK_t},  {"&Filter", GDK_f},
                                                     {"&Generator", GDK_g}, {"Custom", GDK_VoidSymbol},
                                                     {"&Preview", GDK_p}};
  for (auto [caption, keyval] : mnemonics) {
    // The label is the menu item widget's only child. The type check comes before the GTK_LABEL
    // casts below, which need a real label. For a label without a mnemonic GTK reports
    // GDK_VoidSymbol, which is what "Custom" expects.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(Entry(std::string("&Items/&Add Item/") + caption).Handle()));
    ASSERT_TRUE(GTK_IS_LABEL(label)) << caption;
    EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), keyval) << caption << ": " << gtk_label_get_label(GTK_LABEL(label));
  }

  // One hint for each position on the bar, counted from 0. The empty ones are significant: index
  // 17 is the rename button, which has no hint, and index 18 is a divider. A button put in between
  // moves every later index, including those checked by number below.
  const std::vector<std::string> hints{"New Project",     "Open Project ...", "Save Project",
                                       "Save Project As ...", "Exit",         "",
                                       "Add Texture Item", "Add Filter Item", "Add Generator Item",
                                       "",                "Load Texture",     "Save Texture",
                                       "Update Texture",  "",                 "Delete Item",
                                       "Delete All Items", "Add 3D Preview",  "",
                                       "",                "Add Custom Shader Item"};
  TToolBar& bar = *MainForm->ToolBar();
  // Fatal on a mismatch, because the loop below uses the bar's index to read hints.
  ASSERT_EQ(bar.ButtonCount(), static_cast<int>(hints.size()));
  for (int i = 0; i < bar.ButtonCount(); ++i) EXPECT_EQ(bar.Buttons(i)->Hint(), hints[size_t(i)]) << i;
  EXPECT_EQ(bar.Buttons(15)->Name(), "DeleteAllItemsBt");
  EXPECT_EQ(bar.Buttons(17)->Name(), "RenameItemBt");
  EXPECT_EQ(bar.Buttons(18)->Style(), TToolButtonStyle::tbsDivider);

  // The drop-down buttons' own click drops their sub-menu down, as their arrow does.
  for (auto [button, subMenu] : {std::pair{"NewFilterBt", "&Filter"}, std::pair{"NewGeneratorBt", "&Generator"}}) {
    TToolButton& b = Button(button);
    EXPECT_EQ(b.Style(), TToolButtonStyle::tbsDropDown) << button;
    // Compares addresses, not captions: the button must drop down the very sub-menu that hangs in
    // the main menu, so the two cannot come to hold different entries.
    EXPECT_EQ(b.MenuItem(), &Entry(std::string("&Items/&Add Item/") + subMenu)) << button;
    // The menu is not expected to be up as soon as the click returns, so events are processed
    // until it shows. Choosing its first entry then adds one item per button, a hue and saturation
    // filter and a monochromatic generator, which the checks after the loop find at indexes 0 and
    // 1.
    M::ClickToolButton(b);
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return M::ToolButtonMenuShown(b); })) << button;
    M::ChooseToolButtonMenu(b, b.MenuItem()->Items(0)->Caption());
  }
  ASSERT_EQ(ItemList().GetCount(), 2);
  EXPECT_STREQ(ItemList().GetItem(0)->ClassName(), "THueSaturationFilter");
  EXPECT_STREQ(ItemList().GetItem(1)->ClassName(), "TMonochromaticGenerator");
  EXPECT_TRUE(errors_.empty());
}

// One row for each add entry. Form is a function rather than a pointer, so the global form
// variable is read when the row is checked; the lambdas capture nothing and so convert to a plain
// function pointer.
struct TRowCase {
  const char* Path;
  const char* ClassName;
  TSettingsForm* (*Form)();
};

// The rows share one project and their items pile up, so each row compares with the count it found
// instead of a fixed number, and the number of node windows can be checked against the number of
// rows at the end.
TEST_F(MainWindowItemsTest, EveryEntryAddsItsItemWithItsNodeWindowFormAndCommands) {
  const TRowCase rows[] = {
      {"&Filter/&Hue / Saturation", "THueSaturationFilter", []() -> TSettingsForm* { return HueSatFilterSettingsForm; }},
      {"&Filter/&Brightness / Contrast", "TBrightnessContrastFilter",
       []() -> TSettingsForm* { return BrighContFilterSettingsForm; }},
      {"&Filter/&Levels", "TLevelFilter", []() -> TSettingsForm* { return LevelFilterSettingsForm; }},
      {"&Generator/&Monochromatic", "TMonochromaticGenerator", []() -> TSettingsForm* { return MonoGenSettingsForm; }},
      {"&Generator/&Noise Detection", "TNoiseDetectionGenerator",
       []() -> TSettingsForm* { return Item2DSettingsForm; }},
      {"&Generator/&Blur", "TBlurGenerator", []() -> TSettingsForm* { return BlurGeneratorSettingsForm; }},
      {"&Generator/B&lend", "TBlendGenerator", []() -> TSettingsForm* { return BlendGeneratorSettingsForm; }},
      {"&Generator/M&erge", "TMergeGenerator", []() -> TSettingsForm* { return MergeGeneratorSettingsForm; }},
      {"&Generator/N&ormal Map", "TNormalMapGenerator", []() -> TSettingsForm* { return NormalMapGenSettingsForm; }},
      {"&Generator/N&ormal Map Merge", "TNormalMapMergeGenerator",
       []() -> TSettingsForm* { return NormalMapMergeGenSettingsForm; }},
      {"Custom", "TCustomShaderItem", []() -> TSettingsForm* { return CustomShaderSettingsForm; }},
  };
  for (const TRowCase& row : rows) {
    SCOPED_TRACE(row.Path);
    const int before = ItemList().GetCount();
    M::Choose(*MainForm, std::string("&Items/&Add Item/") + row.Path);
    // Fatal, because LastItem would otherwise give the item of an earlier row, or null, and the
    // checks below would be about the wrong item.
    ASSERT_EQ(ItemList().GetCount(), before + 1);
    TItem* item = LastItem();
    EXPECT_STREQ(item->ClassName(), row.ClassName);
    EXPECT_TRUE(MainForm->Modified());
    TItemControl* window = MainForm->ActiveItemControl();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Item(), item);
    // A null cast is the wanted result: these items get the plain node window, while the 3D kind
    // is kept for previews.
    EXPECT_EQ(dynamic_cast<TItemControl3D*>(window), nullptr);
    TSettingsForm* form = row.Form();
    ASSERT_NE(form, nullptr);
    // The form must be the active one, bound to the new item, docked in the settings panel and
    // visible. These are checked one by one because a form that serves several items exists before
    // the item does and could be left showing another.
    EXPECT_EQ(MainForm->ActiveSettingsForm(), form);
    EXPECT_EQ(form->Item(), item);
    EXPECT_EQ(form->Parent(), MainForm->SettingsPanel());
    EXPECT_TRUE(form->Visible());
    // Filters, generators and the custom shader item are buffered 2D items made by the GPU.
    EXPECT_FALSE(Entry("&Items/&Load Texture").Enabled());
    EXPECT_TRUE(Entry("&Items/&Save Texture").Enabled());
    EXPECT_TRUE(Entry("&Items/&Update Texture").Enabled());
    EXPECT_FALSE(Button("LoadTextureBt").Enabled());
    EXPECT_TRUE(Button("UpdateTextureBt").Enabled());
  }
  EXPECT_EQ(NodeWindows().size(), std::size(rows));

  const int before = ItemList().GetCount();
  // The tool button must do the same as the "Custom" entry that the last row has just chosen, so a
  // second custom shader item appears beside the first.
  M::ClickToolButton(Button("NewCustomShaderBt"));
  ASSERT_EQ(ItemList().GetCount(), before + 1);
  EXPECT_STREQ(LastItem()->ClassName(), "TCustomShaderItem");
  EXPECT_EQ(MainForm->ActiveSettingsForm(), CustomShaderSettingsForm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowItemsTest, APreviewFromItsEntryOrButtonGetsThe3DWindowAndFormAndNoTextureCommands) {
  // The first preview comes from the menu and the second from the tool bar, so both ways are
  // covered by the same checks. The one at index 1, added last, has to be the active one.
  M::Choose(*MainForm, "&Items/&Add Item/&Preview");
  M::ClickToolButton(Button("NewPreviewBt"));
  ASSERT_EQ(ItemList().GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_STREQ(ItemList().GetItem(i)->ClassName(), "TItem3D");
  TItemControl* window = MainForm->ActiveItemControl();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Item(), ItemList().GetItem(1));
  EXPECT_NE(dynamic_cast<TItemControl3D*>(window), nullptr);
  EXPECT_EQ(NodeWindows().size(), 2u);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), Item3DSettingsForm);
  EXPECT_EQ(Item3DSettingsForm->Item(), window->Item());
  EXPECT_TRUE(Item3DSettingsForm->Visible());
  for (const char* path : {"&Items/&Load Texture", "&Items/&Save Texture", "&Items/&Update Texture"})
    EXPECT_FALSE(Entry(path).Enabled()) << path;
  // Renaming and deleting concern the item itself and not a texture, so they stay available for a
  // preview.
  EXPECT_TRUE(Entry("&Items/&Rename").Enabled());
  EXPECT_TRUE(Entry("&Items/&Delete Item").Enabled());
  for (const char* button : {"LoadTextureBt", "SaveTextureBt", "UpdateTextureBt"})
    EXPECT_FALSE(Button(button).Enabled()) << button;
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowItemsTest, TwoItemsOfOneClassShareTheirFormBoundToTheActiveOne) {
  M::Choose(*MainForm, "&Items/&Add Item/&Generator/&Blur");
  TItemControl* first = MainForm->ActiveItemControl();
  M::Choose(*MainForm, "&Items/&Add Item/&Generator/&Blur");
  TItemControl* second = MainForm->ActiveItemControl();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Without two distinct windows the checks below would prove nothing about rebinding.
  ASSERT_NE(first, second);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), BlurGeneratorSettingsForm);
  EXPECT_EQ(BlurGeneratorSettingsForm->Item(), second->Item());
  // Going back to the first window leaves the active form the same object; what has to change is
  // the item it is bound to. Checking the form pointer alone would miss a form that still edits
  // the second item.
  MainForm->ActivateItemControl(first);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), BlurGeneratorSettingsForm);
  EXPECT_EQ(BlurGeneratorSettingsForm->Item(), first->Item());
}

TEST_F(MainWindowItemsTest, TheNoiseDetectionGeneratorDocksThePlainFormWithoutASourceButton) {
  M::Choose(*MainForm, "&Items/&Add Item/&Generator/&Noise Detection");
  ASSERT_EQ(MainForm->ActiveSettingsForm(), Item2DSettingsForm);
  // Its source comes by dropping a node window on it only.
  for (int i = 0; i < Item2DSettingsForm->ComponentCount(); ++i) {
    TComponent* component = Item2DSettingsForm->Components(i);
    // Both button classes are looked for, and the failure gives the component's name, so an
    // unwanted source button of either kind is identified.
    EXPECT_EQ(dynamic_cast<TButton*>(component), nullptr) << component->Name();
    EXPECT_EQ(dynamic_cast<TSpeedButton*>(component), nullptr) << component->Name();
  }
}

// The source items of a consumer by caption, "" for an empty slot.
std::vector<std::string> SourceCaptions(TItem& item) {
  // Captions are gathered in slot order. A slot without a source adds nothing, so a position in
  // the result is not a slot number once a slot before it is empty. An item that consumes nothing,
  // such as a texture, gives an empty list.
  std::vector<std::string> captions;
  if (auto* consumer = dynamic_cast<IItemConsumer*>(&item))
    for (int32_t slot = 0; slot < consumer->GetSourceCount(); ++slot)
      if (TItem2D* source = consumer->GetSource(slot)) captions.push_back(source->Caption());
  return captions;
}

// Sources holds the captions of the items it takes its input from, in the order of its slots.
struct TPlannedItem {
  const char* ClassName;
  std::vector<std::string> Sources;
};

// Caption is the entry's text in the presets menu. Items is keyed by item caption, so captions
// must be unique within a preset, and the order in which the items are loaded does not matter.
struct TPresetCase {
  const char* Caption;
  std::map<std::string, TPlannedItem> Items;  // by caption
};

// The order inside each source list matters, as it is compared with the slots: "Merged Normals"
// takes the fine normals before the coarse ones. A preset changed in the data archive needs the
// same change here.
const TPresetCase kPresets[] = {
    {"Colormap",
     {{"Bricks", {"TTextureItem", {}}},
      {"Levels", {"TLevelFilter", {"Bricks"}}},
      {"Hue / Saturation", {"THueSaturationFilter", {"Levels"}}},
      {"Brightness / Contrast", {"TBrightnessContrastFilter", {"Hue / Saturation"}}},
      {"Preview", {"TItem3D", {"Brightness / Contrast"}}}}},
    {"Heightmap",
     {{"Bricks", {"TTextureItem", {}}},
      {"Height", {"TMonochromaticGenerator", {"Bricks"}}},
      {"Blur", {"TBlurGenerator", {"Height"}}},
      {"Normal Map", {"TNormalMapGenerator", {"Blur"}}},
      {"Preview", {"TItem3D", {"Bricks", "Normal Map"}}}}},
    {"Heightmap (extended)",
     {{"Bricks", {"TTextureItem", {}}},
      {"Height", {"TTextureItem", {}}},
      {"Noise", {"TNoiseDetectionGenerator", {"Bricks"}}},
      {"Fine Normals", {"TNormalMapGenerator", {"Height"}}},
      {"Blur", {"TBlurGenerator", {"Height"}}},
      {"Coarse Normals", {"TNormalMapGenerator", {"Blur"}}},
      {"Merged Normals", {"TNormalMapMergeGenerator", {"Fine Normals", "Coarse Normals"}}},
      {"Normal + Height", {"TMergeGenerator", {"Merged Normals", "Height"}}},
      {"Blend", {"TBlendGenerator", {"Bricks", "Noise"}}},
      {"Vignette", {"TCustomShaderItem", {"Blend"}}},
      {"Preview", {"TItem3D", {"Vignette", "Normal + Height"}}}}},
};

// Strict comparisons let windows touch: one at left 0 with width 100 and another at left 100 do
// not overlap, since 100 < 0 + 100 is false. Both axes must overlap for the result to be true.
bool Overlap(const TItemControl& a, const TItemControl& b) {
  return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width() && a.Top() < b.Top() + b.Height() &&
         b.Top() < a.Top() + a.Height();
}

TEST_F(MainWindowItemsTest, EachPresetLoadsItsPlannedGraphAndComputesEveryItem) {
  for (const TPresetCase& preset : kPresets) {
    SCOPED_TRACE(preset.Caption);
    ResetProject();
    // Made anew for each preset and after the reset, so it holds only errors logged while this
    // preset is loaded, computed and checked.
    TErrorLog log;
    M::Choose(*MainForm, std::string("&File/Presets/") + preset.Caption);
    // A preset opens as a new project without a file name, so it must not look like an opened
    // file, nor like one with changes to save.
    EXPECT_EQ(MainForm->FileName(), "");
    EXPECT_FALSE(MainForm->Modified());
    ASSERT_EQ(ItemList().GetCount(), static_cast<int32_t>(preset.Items.size()));
    for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
      TItem& item = *ItemList().GetItem(i);
      const auto planned = preset.Items.find(item.Caption());
      // Fatal, since the iterator is dereferenced in the next two checks.
      ASSERT_NE(planned, preset.Items.end()) << item.Caption();
      EXPECT_STREQ(item.ClassName(), planned->second.ClassName) << item.Caption();
      EXPECT_EQ(SourceCaptions(item), planned->second.Sources) << item.Caption();
    }
    // The graph is complete after loading, but its pictures are computed later. Statuses and
    // logged errors are final only once every item has settled, so both are checked after this
    // wait.
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return AllItemsSettled(); }));
    for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
      // Only 2D items are held to isNormal; the preview is a TItem3D and is left out.
      if (dynamic_cast<TItem2D*>(ItemList().GetItem(i)) != nullptr) {
        EXPECT_EQ(ItemList().GetItem(i)->Status(), isNormal) << ItemList().GetItem(i)->Caption();
      }
    }
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    EXPECT_TRUE(errors_.empty());

    // Every item has its window, none active, none covering another on the window's size.
    const std::vector<TItemControl*> windows = NodeWindows();
    EXPECT_EQ(windows.size(), preset.Items.size());
    EXPECT_EQ(MainForm->ActiveItemControl(), nullptr);
    for (size_t a = 0; a < windows.size(); ++a) {
      EXPECT_GE(windows[a]->Left(), 0);
      EXPECT_LE(windows[a]->Left() + windows[a]->Width(), 652);
      // Starting at a + 1 visits each pair once and never compares a window with itself; the
      // eleven windows of the extended preset make 55 pairs.
      for (size_t b = a + 1; b < windows.size(); ++b)
        EXPECT_FALSE(Overlap(*windows[a], *windows[b]))
            << windows[a]->Item()->Caption() << " / " << windows[b]->Item()->Caption();
    }
  }
}

TItem2D* ItemByCaption(const std::string& caption) {
  // The first item with the caption decides. The result is null when there is none, and also when
  // that item is not a 2D one, as with "Preview".
  for (int32_t i = 0; i < ItemList().GetCount(); ++i)
    if (ItemList().GetItem(i)->Caption() == caption) return dynamic_cast<TItem2D*>(ItemList().GetItem(i));
  return nullptr;
}

// The spread of the red and green channels: a flat normal map has none.
double NormalSpread(TItem2D& item) {
  // Must stay alive to the end of the function: picture and p both point into what it holds.
  const auto read = ReadBackResult(item);
  TglBitmapData& picture = *read;
  // Whatever format the item computes in, four bytes per pixel are needed for the indexing p[i * 4
  // + c] below. The data pointer is fetched only after the conversion, which may replace the
  // buffer.
  picture.ConvertTo(tfRGBA8ub4);
  const uint8_t* p = picture.Data();
  const int64_t pixels = int64_t{picture.GetWidth()} * picture.GetHeight();
  double sum = 0, squares = 0;
  for (int64_t i = 0; i < pixels; ++i)
    for (int c = 0; c < 2; ++c) {
      const double v = p[i * 4 + c];
      sum += v;
      squares += v * v;
    }
  // Both channels go into one mean, so there are two samples per pixel. With every sample at 128
  // the result is 0. With half of them at 118 and half at 138 the mean is 128 and the mean square
  // 16484; less 16384 that leaves 100, and the root is 10.
  const double mean = sum / double(pixels * 2);
  return std::sqrt(squares / double(pixels * 2) - mean * mean);
}

TEST_F(MainWindowItemsTest, TheHeightmapPresetsNormalMapShowsTheBricks) {
  M::Choose(*MainForm, "&File/Presets/Heightmap");
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return AllItemsSettled(); }));
  TItem2D* normals = ItemByCaption("Normal Map");
  ASSERT_NE(normals, nullptr);
  // Fatal, so that no pixels are read back from an item whose computation did not succeed.
  ASSERT_EQ(normals->Status(), isNormal);
  EXPECT_EQ(normals->GetWidth(), 256);
  EXPECT_EQ(normals->GetHeight(), 256);
  // The limit lies well above what rounding in a flat map would give: samples would have to stray
  // from their mean by more than 10 of 255 steps, in the root mean square, to pass.
  EXPECT_GT(NormalSpread(*normals), 10.0);
}

}  // namespace
}  // namespace tsq::test
