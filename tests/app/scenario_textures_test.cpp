// Texture items as the user makes them: each of the four formats from a picture of our own, from
// the menu and from the tool bar; renamed; another picture loaded into one; each saved as a
// file; and the update command, which only items computed on the GPU offer.
#include <cmath>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "items/item_list.h"
#include "items/level_filter.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/popup_menu.h"
#include "kit/tool_button.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_control.h"
#include "ui/level_filter_settings_form.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

// Where the test arranges the node windows: below the place where new ones are cascaded, so
// that an arranged window never covers the caption bar of a new one.
constexpr int kRowTop = 260;

using D = TInputDriver;
using M = TMenuDriver;

// The picture's four quadrants, left to right, top to bottom, each with an alpha of its own.
const TRgba kQuadrants[4] = {{200, 30, 30, 255}, {30, 200, 30, 160}, {30, 30, 200, 90}, {220, 220, 220, 30}};
const TPicturePoint kQuadrantCentres[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};

TRgba Quadrant(int x, int y, int size) { return kQuadrants[(y >= size / 2) * 2 + (x >= size / 2)]; }

struct TFormatCase {
  const char* entry;  // under "&Texture"
  TglBitmapFormat format;
  const char* shortName;
  bool luminance;
  bool alpha;
  bool fromToolBar;
};

const TFormatCase kFormats[] = {
    {"&RGB", tfRGB8ub3, "RGB8", false, false, false},
    {"RGB&A", tfRGBA8ub4, "RGBA8", false, true, true},
    {"&Luminance", tfLuminance8ub1, "Lum8", true, false, false},
    {"L&uminance Alpha", tfLuminance8Alpha8ub2, "Lum8A8", true, true, true},
};

// What a pixel of the picture becomes in the format: grey from the weighted channels, alpha kept
// or opaque.
TRgba InFormat(const TRgba& c, const TFormatCase& f) {
  TRgba result = c;
  if (f.luminance) {
    const auto grey = static_cast<uint8_t>(std::lround(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]));
    result = {grey, grey, grey, c[3]};
  }
  if (!f.alpha) result[3] = 255;
  return result;
}

void ExpectNear(const TRgba& seen, const TRgba& expected, bool withAlpha, const std::string& what) {
  for (int c = 0; c < (withAlpha ? 4 : 3); ++c)
    EXPECT_NEAR(seen[size_t(c)], expected[size_t(c)], 2) << what << ", channel " << c;
}

// The pixels of a picture file as RGBA, read by the program's own reader.
TRgba FilePixel(const std::string& file, int x, int y) {
  TglBitmapData data;
  data.LoadFromFile(file);
  data.ConvertTo(tfRGBA8ub4);
  const uint8_t* p = data.Data() + (int64_t{y} * data.GetWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

class TexturesScenarioTest : public UserScenarioTest {
protected:
  TPopupMenu& ContextMenu(TItemControl& window) {
    return M::OpenContextMenu(D::Find<TPaintBox>(window, "PreviewPB"));
  }
  void ChooseInContextMenu(TItemControl& window, const std::string& entry) {
    ContextMenu(window);
    M::ChoosePopup(D::Find<TPopupMenu>(window, "MainPM"), entry);
  }
  static std::string Shown(TItemControl& window, const char* name) {
    if (std::string(name) == "InfoPanel") return D::Find<TPanel>(window, name).Caption();
    return D::Find<TLabel>(window, name).Caption();
  }
};

TEST_F(TexturesScenarioTest, FourFormatsFromOurPicturesRenamedLoadedSavedAndUpdated) {
  const std::string png = WritePicture("quadrants.png", 8, 8, [](int x, int y) { return Quadrant(x, y, 8); }, ftPNG);
  const std::string tga = WritePicture("stripes.tga", 16, 16, [](int x, int) {
    return x < 8 ? TRgba{240, 220, 20, 255} : TRgba{120, 20, 160, 255};
  }, ftTGA);

  MakeTheMainWindowTaller();
  std::vector<TTextureItem*> textures;
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.entry);
    dialogs_.AnswerFile(png);
    if (f.fromToolBar) {
      M::ClickToolButton(Button("NewTextureBt"));
      ASSERT_TRUE(ProcessWithIdleUntil([&] { return M::ToolButtonMenuShown(Button("NewTextureBt")); }));
      M::ChooseToolButtonMenu(Button("NewTextureBt"), f.entry);
    } else {
      M::Choose(*MainForm, std::string("&Items/&Add Item/&Texture/") + f.entry);
    }
    ASSERT_EQ(ItemList().GetCount(), static_cast<int32_t>(textures.size() + 1));
    auto* texture = dynamic_cast<TTextureItem*>(LastItem());
    ASSERT_NE(texture, nullptr);
    textures.push_back(texture);
    EXPECT_EQ(dialogs_.Questions().back().Kind, TDialogKind::dkFile);
    EXPECT_EQ(dialogs_.Questions().back().File.Filter.substr(0, 7), "Grafik ");

    // Its node window, active, with its name and its format; its settings docked; the picture
    // in the preview window.
    TItemControl* window = WindowOf(texture);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MainForm->ActiveItemControl(), window);
    Place(*window, 5 + 105 * static_cast<int>(textures.size() - 1), kRowTop);
    const std::vector<TRgba> seen = SeenInPreview({std::begin(kQuadrantCentres), std::end(kQuadrantCentres)});
    EXPECT_EQ(Shown(*window, "CaptionLab"), texture->Caption());
    EXPECT_EQ(texture->Caption().substr(0, 5), "Item ");
    EXPECT_EQ(Shown(*window, "InfoPanel"), std::string("Texture; ") + f.shortName);
    EXPECT_EQ(MainForm->ActiveSettingsForm(), Item2DSettingsForm);
    EXPECT_EQ(Item2DSettingsForm->Item(), texture);
    for (int q = 0; q < 4; ++q) ExpectNear(seen[size_t(q)], InFormat(kQuadrants[q], f), false, "preview");
    // The node window's own preview: the square picture fitted into 100 x 75, opaque formats
    // exactly as the picture.
    if (!f.alpha) {
      const TPoint points[4] = {{31, 19}, {68, 19}, {31, 56}, {68, 56}};
      auto near = [&](int q) {
        const TRgba seenThere = NodePreviewPixel(*window, points[q].X, points[q].Y);
        const TRgba expected = InFormat(kQuadrants[q], f);
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(seenThere[size_t(c)]) - int(expected[size_t(c)])) > 2) return false;
        return true;
      };
      const bool painted = ScreenShows([&] { return near(0) && near(1) && near(2) && near(3); });
      EXPECT_TRUE(painted) << "the node window's preview did not show the picture";
    }

    // Saved as a PNG file: the picture in the item's format.
    const std::string saved = dir_.File(std::string("saved-") + f.shortName + ".png");
    dialogs_.AnswerFile(saved, 1);
    M::Choose(*MainForm, "&Items/&Save Texture");
    for (int q = 0; q < 4; ++q)
      ExpectNear(FilePixel(saved, q % 2 ? 6 : 1, q / 2 ? 6 : 1), InFormat(kQuadrants[q], f), true, "saved");

    // A texture is no computed item: nothing to update.
    EXPECT_FALSE(Entry("&Items/&Update Texture").Enabled());
    EXPECT_FALSE(Button("UpdateTextureBt").Enabled());
    EXPECT_TRUE(Entry("&Items/&Load Texture").Enabled());
  }
  EXPECT_EQ(NodeWindows().size(), 4u);

  // Renamed from the menu and from the node window's context menu; cancelling keeps the name.
  TTextureItem* bricks = textures[1];
  TItemControl* bricksWindow = WindowOf(bricks);
  D::Click(D::Find<TPaintBox>(*bricksWindow, "PreviewPB"));
  EXPECT_EQ(MainForm->ActiveItemControl(), bricksWindow);
  const std::string old = bricks->Caption();
  dialogs_.AnswerInput("Bricks");
  M::Choose(*MainForm, "&Items/&Rename");
  const TDialogQuestion asked = dialogs_.Questions().back();
  EXPECT_EQ(asked.Kind, TDialogKind::dkInput);
  EXPECT_EQ(asked.Caption, "Rename");
  EXPECT_EQ(asked.Text, "Please enter new name:");
  EXPECT_EQ(asked.DefaultValue, old);
  EXPECT_EQ(Shown(*bricksWindow, "CaptionLab"), "Bricks");
  EXPECT_EQ(bricksWindow->Caption(), "Bricks");
  dialogs_.AnswerCancel();
  ChooseInContextMenu(*bricksWindow, "&Rename");
  EXPECT_EQ(Shown(*bricksWindow, "CaptionLab"), "Bricks");
  dialogs_.AnswerInput("Wall");
  ChooseInContextMenu(*WindowOf(textures[2]), "&Rename");
  EXPECT_EQ(Shown(*WindowOf(textures[2]), "CaptionLab"), "Wall");

  // Another picture loaded into the RGBA texture from its context menu: its size, same format.
  dialogs_.AnswerFile(tga);
  ChooseInContextMenu(*bricksWindow, "&Load Texture");
  Settle();
  EXPECT_EQ(bricks->GetWidth(), 16);
  EXPECT_EQ(Shown(*bricksWindow, "InfoPanel"), "Texture; RGBA8");
  const std::vector<TRgba> stripes = SeenInPreview({{0.2f, 0.5f}, {0.8f, 0.5f}});
  ExpectNear(stripes[0], {240, 220, 20, 255}, false, "left stripe");
  ExpectNear(stripes[1], {120, 20, 160, 255}, false, "right stripe");
  // And into the luminance one from the main menu, once it is active.
  D::Click(D::Find<TPaintBox>(*WindowOf(textures[2]), "PreviewPB"));
  EXPECT_EQ(MainForm->ActiveItemControl(), WindowOf(textures[2]));
  dialogs_.AnswerFile(tga);
  M::Choose(*MainForm, "&Items/&Load Texture");
  Settle();
  EXPECT_EQ(textures[2]->GetFormat(), tfLuminance8ub1);
  EXPECT_EQ(textures[2]->GetWidth(), 16);

  // Saved from the context menu as a TGA file.
  const std::string tgaSaved = dir_.File("bricks.tga");
  dialogs_.AnswerFile(tgaSaved, 4);
  ChooseInContextMenu(*bricksWindow, "&Save Texture");
  ExpectNear(FilePixel(tgaSaved, 2, 3), {240, 220, 20, 255}, true, "saved TGA");
  ExpectNear(FilePixel(tgaSaved, 13, 3), {120, 20, 160, 255}, true, "saved TGA");

  // A filter takes the texture through its picker; its update command recomputes it, from the
  // main menu and from its node window.
  M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  auto* levels = dynamic_cast<TLevelFilter*>(LastItem());
  ASSERT_NE(levels, nullptr);
  Place(*WindowOf(levels), 425, kRowTop);
  TSelectItemForm& picker = *SelectItemForm;
  WhenShown(picker, [&](TForm&) {
    TListBox& lines = D::Find<TListBox>(picker, "ItemsLB");
    const int line = lines.Items().IndexOf("Bricks: " + bricks->GetDescription());
    ASSERT_GE(line, 0);
    const TRect rect = lines.ItemRect(line);
    D::ClickAt(lines, rect.Left + 10, (rect.Top + rect.Bottom) / 2);
    D::Click(D::Find<TButton>(picker, "OkBt"));
  });
  D::Click(D::Find<TButton>(*LevelFilterSettingsForm, "SourceBt"));
  ASSERT_EQ(levels->GetSource(0), bricks);
  EXPECT_TRUE(Entry("&Items/&Update Texture").Enabled());
  EXPECT_FALSE(Entry("&Items/&Load Texture").Enabled());
  TItemControl* levelsWindow = WindowOf(levels);
  ContextMenu(*levelsWindow);
  EXPECT_FALSE(D::Find<TPopupMenu>(*levelsWindow, "MainPM").FindPath("&Load Texture")->Enabled());
  D::Find<TPopupMenu>(*levelsWindow, "MainPM").Close();
  Settle();
  std::vector<TItemStatus> statuses;
  const TStatusChangedEvent record(this, 1, [&](TItem*, TItemStatus s, TItemStatus) { statuses.push_back(s); });
  levels->AddStatusChangedHandler(record);
  M::Choose(*MainForm, "&Items/&Update Texture");
  Settle();
  const size_t fromMenu = statuses.size();
  ChooseInContextMenu(*levelsWindow, "&Update Texture");
  Settle();
  levels->RemoveStatusChangedHandler(record);
  ASSERT_GT(fromMenu, 0u);
  ASSERT_GT(statuses.size(), fromMenu);
  EXPECT_EQ(statuses.front(), isUpdating);
  EXPECT_EQ(statuses[fromMenu], isUpdating);
  EXPECT_EQ(statuses.back(), isNormal);
  const std::vector<TRgba> filtered = SeenInPreview({{0.2f, 0.5f}, {0.8f, 0.5f}});
  ExpectNear(filtered[0], {240, 220, 20, 255}, false, "levels at rest pass the picture");
  ExpectNear(filtered[1], {120, 20, 160, 255}, false, "levels at rest pass the picture");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
