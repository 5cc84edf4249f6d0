// Every filter and generator as the user builds a chain with them: added from the menus and
// the tool bar, linked by the settings forms' pickers and by dropping node windows, each control
// of its settings form moved once with the preview window watched, and at the end a source
// deleted while its consumers are busy.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/popup_menu.h"
#include "kit/radio_group.h"
#include "kit/speed_button.h"
#include "kit/tool_button.h"
#include "kit/track_bar.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"
#include "ui/settings_form.h"
#include "user_scenario_fixture.h"

namespace tsq::test {
namespace {

// Where the test arranges the node windows: below the place where new ones are cascaded, so
// that an arranged window never covers the caption bar of a new one.
constexpr int kRowTop = 260;

using D = TInputDriver;
using M = TMenuDriver;

// A smooth picture without straight ramps, so that blurs and slopes show everywhere, with an
// alpha of its own.
TRgba Waves(int x, int y) {
  auto wave = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
  return {wave(128 + 100 * std::sin(0.45 * x)), wave(128 + 100 * std::cos(0.35 * y)),
          wave(128 + 90 * std::sin(0.3 * (x + y))), wave(150 + 100 * std::cos(0.25 * (x - y)))};
}

std::vector<TPicturePoint> Grid() {
  std::vector<TPicturePoint> points;
  for (float v : {0.2f, 0.5f, 0.8f})
    for (float u : {0.2f, 0.45f, 0.8f}) points.push_back({u, v});
  return points;
}

bool Differ(const std::vector<TRgba>& a, const std::vector<TRgba>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i][size_t(c)]) - int(b[i][size_t(c)])) > 2) return true;
  return false;
}

std::string Text(const std::vector<TRgba>& colours) {
  std::string text;
  for (const TRgba& c : colours)
    text += " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
  return text;
}

// How an item is linked to its sources, in order.
enum class TLinkBy { kPicker, kDrop };
struct TLink {
  TLinkBy by;
  const char* control;  // the picker's button; for a drop, the slot's line index as text
  int source;           // 0 the picture, 1 the small picture
};

struct TChainCase {
  const char* entry;       // under "&Items/&Add Item"
  const char* toolButton;  // "" when added from the menu
  std::vector<TLink> links;
  std::vector<std::string> controls;  // the value controls of its form, as they are moved
  bool keep;                          // stays for the end, when its source goes while it is busy
  const char* listAdd = nullptr;      // a list form: its "Add Item" button, before each picker link
  std::vector<std::string> unseen = {};  // controls whose move leaves the picture as it was
};

class FiltersScenarioTest : public UserScenarioTest {
protected:
  static TPaintBox& Preview(TItemControl& window) { return D::Find<TPaintBox>(window, "PreviewPB"); }

  void PickWith(TButton& button, TItem* source) {
    TSelectItemForm& picker = *SelectItemForm;
    WhenShown(picker, [&, source](TForm&) {
      TListBox& lines = D::Find<TListBox>(picker, "ItemsLB");
      const int line = lines.Items().IndexOf(source->Caption() + ": " + source->GetDescription());
      ASSERT_GE(line, 0) << source->Caption() << " is not offered";
      const TRect rect = lines.ItemRect(line);
      D::ClickAt(lines, rect.Left + 10, (rect.Top + rect.Bottom) / 2);
      D::Click(D::Find<TButton>(picker, "OkBt"));
    });
    D::Click(button);
  }

  // Drops the source's window on the consumer's and chooses the slot in "Select Source".
  std::vector<std::string> DropOn(TItem* source, TItem* consumer, int slot) {
    std::vector<std::string> lines;
    WhenShown(*SelectSourceForm, [&, slot](TForm& form) {
      auto& group = D::Find<TRadioGroup>(form, "SourceRBG");
      for (int i = 0; i < group.Items().Count(); ++i) lines.push_back(group.Items()[i]);
      if (slot != 0) D::ChooseRadio(group, slot);
      D::Click(D::Find<TButton>(form, "OkBt"));
    });
    D::DragAndDrop(Preview(*WindowOf(source)), Preview(*WindowOf(consumer)));
    return lines;
  }

  TItem* Add(const TChainCase& c) {
    const int before = ItemList().GetCount();
    if (*c.toolButton != '\0') {
      TToolButton& button = Button(c.toolButton);
      M::ClickToolButton(button);
      EXPECT_TRUE(ProcessWithIdleUntil([&] { return M::ToolButtonMenuShown(button); }));
      const std::string entry = c.entry;
      M::ChooseToolButtonMenu(button, entry.substr(entry.find('/') + 1));
    } else {
      M::Choose(*MainForm, std::string("&Items/&Add Item/") + c.entry);
    }
    return ItemList().GetCount() == before + 1 ? LastItem() : nullptr;
  }

  // Moves each value control of the docked form once and expects the preview to change each
  // time; returns the names of the controls moved, in order. Boxes with lines go first, then
  // track bars, then check boxes (a filter's channel boxes show only once its values moved away
  // from passing the picture through). In a list form the last entry is chosen first: the first
  // one blends onto nothing and has the output's size. The texture's filter and wrap boxes are
  // left to a case of their own.
  std::vector<std::string> MoveEveryControl(TSettingsForm& form) {
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* list = dynamic_cast<TListBox*>(form.Components(i)); list != nullptr && list->Items().Count() > 1) {
        const TRect rect = list->ItemRect(list->Items().Count() - 1);
        D::ClickAt(*list, rect.Left + 10, (rect.Top + rect.Bottom) / 2);
        before_ = SeenInPreview(Grid());
      }
    std::vector<std::string> moved;
    // Once more for what a move enabled.
    for (size_t before = 1; before != moved.size();) {
      before = moved.size();
      for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < form.ComponentCount(); ++i) {
          auto* control = dynamic_cast<TControl*>(form.Components(i));
          if (control == nullptr || KindOf(*control) != kind || IsTextureBox(*control)) continue;
          if (!IsShowing(*control) || !control->Enabled()) continue;
          if (std::find(moved.begin(), moved.end(), control->Name()) != moved.end()) continue;
          MoveAndLook(form, *control);
          moved.push_back(control->Name());
        }
    }
    return moved;
  }

  void MoveAndLook(TSettingsForm& form, TControl& control) {
    Move(control);
    const std::vector<TRgba> after = SeenInPreview(Grid());
    const bool seen = std::find(unseen_.begin(), unseen_.end(), control.Name()) == unseen_.end();
    EXPECT_EQ(Differ(before_, after), seen) << form.Name() << "." << control.Name()
                                            << (seen ? " changed nothing seen" : " changed the picture")
                                            << Text(before_) << " / " << Text(after);
    before_ = after;
  }

  static int KindOf(TControl& control) {
    if (dynamic_cast<TComboBox*>(&control) != nullptr) return 0;
    if (dynamic_cast<TTrackBar*>(&control) != nullptr) return 1;
    if (dynamic_cast<TCheckBox*>(&control) != nullptr) return 2;
    return -1;
  }

  static bool IsTextureBox(TControl& control) {
    static const std::set<std::string> kTextureBoxes{"TextureMinFilterCB", "TextureMagFilterCB", "TextureWrapSCB",
                                                     "TextureWrapTCB"};
    return kTextureBoxes.count(control.Name()) != 0;
  }

  static bool IsShowing(TControl& control) {
    for (TControl* c = &control; c != nullptr; c = c->Parent())
      if (!c->Visible()) return false;
    return true;
  }

  // One move of a value control as the user makes it.
  static void Move(TControl& control) {
    if (auto* bar = dynamic_cast<TTrackBar*>(&control)) {
      const int span = bar->Max() - bar->Min();
      int position = bar->Min() + span * 3 / 10;
      if (std::abs(position - bar->Position()) < span / 10) position = bar->Min() + span * 7 / 10;
      D::MoveTrackBar(*bar, position);
    } else if (auto* box = dynamic_cast<TCheckBox*>(&control)) {
      D::Click(*box);
    } else if (auto* box = dynamic_cast<TComboBox*>(&control)) {
      D::ChooseLine(*box, (box->ItemIndex() + 1) % box->Items().Count());
    }
  }

  std::vector<TRgba> before_;
  std::vector<std::string> unseen_;
};

TEST_F(FiltersScenarioTest, EveryFilterAndGeneratorLinkedMovedAndItsSourceDeletedWhileBusy) {
  MakeTheMainWindowTaller();
  // The two pictures, arranged at the left of the canvas and named.
  const std::string waves = WritePicture("waves.png", 32, 32, Waves, ftPNG);
  const std::string small = WritePicture("small.png", 16, 16, [](int x, int y) {
    return TRgba{uint8_t(40 + 12 * x), uint8_t(220 - 10 * y), uint8_t((x * y) % 16 * 15), uint8_t(255 - 8 * x)};
  }, ftPNG);
  TItem* pictures[2] = {};
  const char* names[2] = {"Waves", "Small"};
  for (int i = 0; i < 2; ++i) {
    dialogs_.AnswerFile(i == 0 ? waves : small);
    M::Choose(*MainForm, "&Items/&Add Item/&Texture/RGB&A");
    pictures[i] = LastItem();
    ASSERT_NE(pictures[i], nullptr);
    Place(*WindowOf(pictures[i]), 5 + 105 * i, kRowTop);
    dialogs_.AnswerInput(names[i]);
    M::Choose(*MainForm, "&Items/&Rename");
  }
  Settle();
  // Alpha shows over the preview's black only when blended.
  D::ChooseLine(D::Find<TComboBox>(*RenderForm, "BlendingCB"), "bmAlphaBlend");

  const std::vector<std::string> kChannels{"rChannelCB", "gChannelCB", "bChannelCB", "aChannelCB"};
  auto with = [](std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  };
  const TLink kPickWaves{TLinkBy::kPicker, "SourceBt", 0};
  const std::vector<TChainCase> chain = {
      // Hue, saturation and value leave alpha as it is, also with the alpha box ticked.
      {"&Filter/&Hue / Saturation", "NewFilterBt", {kPickWaves}, with({"HueTB", "SaturationTB", "ValueTB"}, kChannels),
       true, nullptr, {"aChannelCB"}},
      {"&Filter/&Brightness / Contrast", "", {{TLinkBy::kDrop, "0", 0}}, with({"BrightnessTB", "ContrastTB"}, kChannels),
       false},
      {"&Filter/&Levels", "NewFilterBt", {{TLinkBy::kPicker, "SourceBt", 1}},
       with({"LowTB", "MiddleTB", "HighTB", "OutputMinTB", "OutputMaxTB"}, kChannels), false},
      {"&Generator/&Monochromatic", "", {kPickWaves}, {"RedTB", "GreenTB", "BlueTB", "AlphaTB", "HasAlphaCB"}, false},
      {"&Generator/&Noise Detection", "NewGeneratorBt", {{TLinkBy::kDrop, "0", 0}}, {}, false},
      {"&Generator/&Blur", "", {kPickWaves}, {"BlurTypeCB", "RadiusTB", "StepSizeTB", "ValueExpTB"}, true},
      {"&Generator/B&lend", "NewGeneratorBt", {kPickWaves, {TLinkBy::kDrop, "1", 1}},
       {"SourceFactorCB", "DestFactorCB", "ScaleCB"}, false, "AddItemBt"},
      {"&Generator/M&erge", "", {{TLinkBy::kPicker, "Source0Bt", 0}, {TLinkBy::kDrop, "1", 1}},
       {"RedCB", "GreenCB", "BlueCB", "AlphaCB"}, true},
      {"&Generator/N&ormal Map", "NewGeneratorBt", {kPickWaves, {TLinkBy::kDrop, "1", 1}}, {"LevelTB", "ExponentialCB"},
       false},
      {"&Generator/N&ormal Map Merge", "", {kPickWaves, {TLinkBy::kDrop, "1", 1}}, {"LevelTB"}, false, "AddItemBt"},
  };
  std::vector<TItem*> kept;
  for (const TChainCase& c : chain) {
    SCOPED_TRACE(c.entry);
    TItem* item = Add(c);
    ASSERT_NE(item, nullptr);
    TItemControl* window = WindowOf(item);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(MainForm->ActiveItemControl(), window);
    Place(*window, 215, kRowTop);
    TSettingsForm* form = MainForm->ActiveSettingsForm();
    ASSERT_NE(form, nullptr);
    auto* consumer = dynamic_cast<IItemConsumer*>(item);
    ASSERT_NE(consumer, nullptr);
    for (const TLink& link : c.links) {
      TItem* source = pictures[link.source];
      if (link.by == TLinkBy::kPicker) {
        if (c.listAdd != nullptr) D::Click(D::Find<TButton>(*form, c.listAdd));
        PickWith(D::Find<TButton>(*form, link.control), source);
      } else {
        const int slot = std::atoi(link.control);
        const std::vector<std::string> lines = DropOn(source, item, slot);
        ASSERT_GT(static_cast<int>(lines.size()), slot);
        EXPECT_EQ(lines[size_t(slot)].substr(lines[size_t(slot)].size() - 7), "[empty]") << "the slot was free";
      }
      int found = -1;
      for (int32_t s = 0; s < consumer->GetSourceCount(); ++s)
        if (consumer->GetSource(s) == source) found = s;
      EXPECT_GE(found, 0) << names[link.source] << " did not become a source";
    }
    // The form shows what was linked once it is bound again, as the user finds it.
    D::Click(Preview(*WindowOf(pictures[0])));
    D::Click(Preview(*window));
    ASSERT_EQ(MainForm->ActiveSettingsForm(), form);
    EXPECT_EQ(RenderForm->Item(), item);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* edit = dynamic_cast<TEdit*>(form->Components(i)); edit != nullptr && IsShowing(*edit)) {
        EXPECT_TRUE(edit->Text() == "Waves" || edit->Text() == "Small") << edit->Name() << ": " << edit->Text();
      }
    before_ = SeenInPreview(Grid());
    EXPECT_EQ(item->Status(), isNormal);
    unseen_ = c.unseen;
    EXPECT_EQ(MoveEveryControl(*form), c.controls);
    // The blur's variance plays a part with the Gaussian only, which the walk left.
    if (auto* variance = dynamic_cast<TTrackBar*>(form->FindComponent("VarianceTB"))) {
      ASSERT_FALSE(variance->Enabled());
      D::ChooseLine(D::Find<TComboBox>(*form, "BlurTypeCB"), "btGaussian");
      ASSERT_TRUE(variance->Enabled());
      before_ = SeenInPreview(Grid());
      D::MoveTrackBar(*variance, variance->Min() + (variance->Max() - variance->Min()) / 10);
      EXPECT_TRUE(Differ(before_, SeenInPreview(Grid()))) << "the variance changed nothing seen";
    }
    if (c.listAdd != nullptr) {
      D::Click(D::Find<TButton>(*form, "DeleteItemBt"));
      const std::vector<TRgba> after = SeenInPreview(Grid());
      EXPECT_TRUE(Differ(before_, after)) << "deleting an entry changed nothing seen";
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    errors_.clear();

    if (c.keep) {
      Place(*window, 320 + 105 * static_cast<int>(kept.size()), kRowTop);
      kept.push_back(item);
    } else if (kept.size() % 2 == 0) {
      M::Choose(*MainForm, "&Items/&Delete Item");
    } else {
      D::Click(D::Find<TSpeedButton>(*window, "CloseSpdBt"));
    }
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().size() == 2 + kept.size(); }));
  }

  // The pictures' own filter box: the nearest texel shows as steps in the preview; the other
  // boxes are taken by the item and shown again when it is bound again.
  D::Click(Preview(*WindowOf(pictures[0])));
  before_ = SeenInPreview(Grid());
  TSettingsForm& textureForm = *MainForm->ActiveSettingsForm();
  D::ChooseLine(D::Find<TComboBox>(textureForm, "TextureMagFilterCB"), "fNearest");
  EXPECT_TRUE(Differ(before_, SeenInPreview(Grid()))) << "the nearest texel changed nothing seen";
  D::ChooseLine(D::Find<TComboBox>(textureForm, "TextureMinFilterCB"), "mfNearest");
  D::ChooseLine(D::Find<TComboBox>(textureForm, "TextureWrapSCB"), "twClampToEdge");
  D::ChooseLine(D::Find<TComboBox>(textureForm, "TextureWrapTCB"), "twMirroredRepeat");
  D::Click(Preview(*WindowOf(pictures[1])));
  D::Click(Preview(*WindowOf(pictures[0])));
  const std::pair<const char*, const char*> shown[] = {{"TextureMagFilterCB", "fNearest"},
                                                       {"TextureMinFilterCB", "mfNearest"},
                                                       {"TextureWrapSCB", "twClampToEdge"},
                                                       {"TextureWrapTCB", "twMirroredRepeat"}};
  for (auto [box, line] : shown) {
    TComboBox& combo = D::Find<TComboBox>(textureForm, box);
    ASSERT_GE(combo.ItemIndex(), 0) << box;
    EXPECT_EQ(combo.Items()[combo.ItemIndex()], line) << box;
  }

  // The picture goes while its consumers wait for a new one of it.
  Settle();
  ASSERT_EQ(kept.size(), 3u);
  dialogs_.AnswerFile(small);
  M::Choose(*MainForm, "&Items/&Load Texture");
  for (TItem* consumer : kept) {
    EXPECT_TRUE(consumer->Status() == isWaiting || consumer->Status() == isUpdating) << consumer->ClassName();
  }
  D::Click(D::Find<TSpeedButton>(*WindowOf(pictures[0]), "CloseSpdBt"));
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().size() == 1 + kept.size(); }));
  Settle();
  EXPECT_EQ(ItemList().IndexOf(pictures[0]), -1);
  for (TItem* item : kept) {
    EXPECT_EQ(item->Status(), isNormal) << item->ClassName();
    auto* consumer = dynamic_cast<IItemConsumer*>(item);
    for (int32_t s = 0; s < consumer->GetSourceCount(); ++s)
      EXPECT_NE(consumer->GetSource(s), pictures[0]) << item->ClassName();
  }
  // The settings forms show the slot empty, the other picture still there.
  D::Click(Preview(*WindowOf(kept[0])));
  EXPECT_EQ(D::Find<TEdit>(*MainForm->ActiveSettingsForm(), "SourceEd").Text(), "");
  D::Click(Preview(*WindowOf(kept[2])));
  EXPECT_EQ(D::Find<TEdit>(*MainForm->ActiveSettingsForm(), "Source0Ed").Text(), "");
  EXPECT_EQ(D::Find<TEdit>(*MainForm->ActiveSettingsForm(), "Source1Ed").Text(), "Small");
  EXPECT_TRUE(PreviewDraws());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
