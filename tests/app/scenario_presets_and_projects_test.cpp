// The user's whole path through the presets and the project commands, in one program session:
// each preset opened from the menu, the project saved over an existing file, replaced, opened
// again and the program asked to end, with every "Save Changes?" and "File exists" question
// answered each way where it comes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "black_box_keys.h"
#include "items/buffered_item.h"
#include "items/item.h"
#include "items/item_2d.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/button.h"
#include "kit/paint_box.h"
#include "program_forms_fixture.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/kit/stacking.h"
#include "tests/support/temp_dir.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;
using Captions = std::vector<std::string>;

const Captions kColormap{"Bricks", "Levels", "Hue / Saturation", "Brightness / Contrast", "Preview"};
const Captions kHeightmap{"Bricks", "Height", "Blur", "Normal Map", "Preview"};
const Captions kHeightmapExtended{"Bricks", "Height", "Noise", "Fine Normals", "Blur", "Coarse Normals",
                                  "Merged Normals", "Normal + Height", "Blend", "Vignette", "Preview"};

class ScenarioPresetsAndProjectsTest : public ProgramFormsTest {
protected:
  // What the canvas shows: the captions of the node windows. A saved project names its items
  // anew, so it comes back in another order; the order does not show.
  static Captions NodeWindowCaptions() {
    Captions captions;
    TItemControlPanel& panel = *MainForm->ItemControlPanel();
    for (int i = 0; i < panel.ControlCount(); ++i)
      if (auto* window = dynamic_cast<TItemControl*>(panel.Controls(i)); window != nullptr && window->Visible())
        captions.push_back(window->Caption());
    std::sort(captions.begin(), captions.end());
    return captions;
  }

  static Captions ItemCaptions() {
    Captions captions;
    for (int i = 0; i < ItemList().GetCount(); ++i) captions.push_back(ItemList().GetItem(i)->Caption());
    std::sort(captions.begin(), captions.end());
    return captions;
  }

  // Every item has been computed: the project then counts as changed again.
  static bool AllItemsDone() {
    for (int i = 0; i < ItemList().GetCount(); ++i) {
      TItem* item = ItemList().GetItem(i);
      if (item->Status() != isNormal) return false;
      if (auto* item2D = dynamic_cast<TItem2D*>(item); item2D != nullptr && item2D->UpdateCount() != 0) return false;
    }
    return true;
  }

  // The project on the screen: its items, one node window each, none of them active.
  void ExpectProject(Captions captions, const std::string& fileName, const std::string& step) {
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(ItemCaptions(), captions) << step;
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return NodeWindowCaptions() == captions; }))
        << step << ": the canvas shows " << testing::PrintToString(NodeWindowCaptions());
    EXPECT_EQ(MainForm->ActiveItemControl(), nullptr) << step;
    EXPECT_EQ(MainForm->FileName(), fileName) << step;
    EXPECT_EQ(MainForm->Caption(), "Tessolit") << step;
    EXPECT_TRUE(errors_.empty()) << step << ": " << testing::PrintToString(errors_);
  }

  // Waits until the items are computed and the project reads as changed.
  void SettleChanged(const std::string& step) {
    ASSERT_TRUE(ProcessWithIdleUntil(AllItemsDone)) << step;
    ASSERT_TRUE(ProcessWithIdleUntil([] { return MainForm->Modified(); })) << step;
  }

  // The question just asked, by its caption and text.
  void ExpectAsked(size_t index, const std::string& caption, const std::string& text, const std::string& step) {
    ASSERT_LT(index, dialogs_.Questions().size()) << step << ": nothing was asked";
    EXPECT_EQ(dialogs_.Questions()[index].Caption, caption) << step;
    EXPECT_EQ(dialogs_.Questions()[index].Text, text) << step;
  }

  void ExpectSaveChangesAsked(size_t index, const std::string& step) {
    ExpectAsked(index, "Save Changes?", "Do you want to save the current project?", step);
  }

  TempDir dir_;
};

// The configuration a saved project holds, as GNU tar reads it.
std::string ProjectConfig(const std::string& project) {
  return CommandOutput("tar -xOf '" + project + "' config.mcf 2>&1");
}

TEST_F(ScenarioPresetsAndProjectsTest, PresetsThenSaveAsNewOpenAndExitWithEveryAnswer) {
  const std::string kept = dir_.File("kept.tsqp");
  const std::string scene = dir_.File("scene.tsqp");

  // A fresh program asks nothing before the first preset.
  M::Choose(*MainForm, "&File/Presets/Colormap");
  EXPECT_TRUE(dialogs_.Questions().empty());
  ExpectProject(kColormap, "", "Colormap");
  EXPECT_FALSE(MainForm->Modified());
  SettleChanged("Colormap computed");

  // Cancel keeps the project; No drops it for the preset.
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/Presets/Heightmap");
  ExpectSaveChangesAsked(0, "Heightmap, cancel");
  ExpectProject(kColormap, "", "Heightmap, cancel");
  dialogs_.AnswerMessage(mrNo);
  M::Choose(*MainForm, "&File/Presets/Heightmap");
  ExpectSaveChangesAsked(1, "Heightmap, no");
  ExpectProject(kHeightmap, "", "Heightmap, no");
  EXPECT_EQ(dialogs_.Questions().size(), 2u);
  SettleChanged("Heightmap computed");

  // Yes on a project without a name asks for one and saves it before the preset comes.
  dialogs_.AnswerMessage(mrYes);
  dialogs_.AnswerFile(kept);
  M::Choose(*MainForm, "&File/Presets/Heightmap (extended)");
  ExpectSaveChangesAsked(2, "Heightmap (extended), yes");
  EXPECT_EQ(dialogs_.Questions()[3].Kind, TDialogKind::dkFile);
  EXPECT_EQ(dialogs_.Questions()[3].File.Filter, "Tessolit Project (*.tsqp)|*.tsqp");
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_NE(ProjectConfig(kept).find("Caption = 'Normal Map'"), std::string::npos) << ProjectConfig(kept);
  ExpectProject(kHeightmapExtended, "", "Heightmap (extended), yes");
  SettleChanged("Heightmap (extended) computed");

  // Save As onto the file just written: No asks for a name again, Cancel ends without saving.
  const auto keptTime = std::filesystem::last_write_time(kept);
  const std::string exists = "The file (" + kept + ") already exists. Do you want to overwrite it?";
  size_t asked = dialogs_.Questions().size();
  dialogs_.AnswerFile(kept);
  dialogs_.AnswerMessage(mrNo);
  dialogs_.AnswerFile(kept);
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  ExpectAsked(asked + 1, "File exists", exists, "save as, no");
  ExpectAsked(asked + 3, "File exists", exists, "save as, cancel");
  EXPECT_EQ(dialogs_.Questions()[asked + 2].Kind, TDialogKind::dkFile);
  EXPECT_EQ(std::filesystem::last_write_time(kept), keptTime);
  EXPECT_EQ(MainForm->FileName(), "");
  EXPECT_TRUE(MainForm->Modified());
  // Yes writes the extended graph over it; the project now has the file's name.
  asked = dialogs_.Questions().size();
  dialogs_.AnswerFile(kept);
  dialogs_.AnswerMessage(mrYes);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  ExpectAsked(asked + 1, "File exists", exists, "save as, yes");
  EXPECT_NE(ProjectConfig(kept).find("Caption = Vignette"), std::string::npos);
  EXPECT_EQ(MainForm->FileName(), kept);
  EXPECT_FALSE(MainForm->Modified());
  // A new name is taken without a question.
  asked = dialogs_.Questions().size();
  dialogs_.AnswerFile(scene);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 1);
  EXPECT_EQ(MainForm->FileName(), scene);
  EXPECT_NE(ProjectConfig(scene).find("Caption = Vignette"), std::string::npos);

  // The user deletes the preview's node window; New Project asks: Cancel keeps everything, Yes
  // saves under the project's name without a dialog and empties the canvas.
  Captions withoutPreview = kHeightmapExtended;
  withoutPreview.pop_back();
  std::sort(withoutPreview.begin(), withoutPreview.end());
  TItemControlPanel& panel = *MainForm->ItemControlPanel();
  TItemControl* preview = nullptr;
  for (int i = 0; i < panel.ControlCount(); ++i)
    if (auto* window = dynamic_cast<TItemControl*>(panel.Controls(i)); window && window->Caption() == "Preview")
      preview = window;
  ASSERT_NE(preview, nullptr);
  TInputDriver::Click(*preview);
  ASSERT_EQ(MainForm->ActiveItemControl(), preview);
  M::Choose(*MainForm, "&Items/&Delete Item");
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return NodeWindowCaptions() == withoutPreview; }));
  EXPECT_TRUE(MainForm->Modified());
  asked = dialogs_.Questions().size();
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/&New Project");
  ExpectSaveChangesAsked(asked, "new, cancel");
  EXPECT_EQ(ItemCaptions(), withoutPreview);
  EXPECT_EQ(MainForm->FileName(), scene);
  dialogs_.AnswerMessage(mrYes);
  M::Choose(*MainForm, "&File/&New Project");
  ExpectSaveChangesAsked(asked + 1, "new, yes");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 2) << "the named project is saved without a dialog";
  EXPECT_EQ(ProjectConfig(scene).find("Caption = Preview"), std::string::npos);
  ExpectProject({}, "", "new, yes");
  EXPECT_FALSE(MainForm->Modified());

  // An empty project opens the next one without a question.
  asked = dialogs_.Questions().size();
  dialogs_.AnswerFile(scene);
  M::Choose(*MainForm, "&File/&Open Project ...");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 1);
  ExpectProject(withoutPreview, scene, "open");
  SettleChanged("opened project computed");
  // Cancel keeps it and shows no open dialog; No drops the changes for the other file.
  asked = dialogs_.Questions().size();
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/&Open Project ...");
  ExpectSaveChangesAsked(asked, "open, cancel");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 1);
  ExpectProject(withoutPreview, scene, "open, cancel");
  dialogs_.AnswerMessage(mrNo);
  dialogs_.AnswerFile(kept);
  M::Choose(*MainForm, "&File/&Open Project ...");
  ExpectSaveChangesAsked(asked + 1, "open, no");
  ExpectProject(kHeightmapExtended, kept, "open, no");
  SettleChanged("reopened project computed");

  // Exit asks once; Cancel keeps the window and the project (ending the program is the black-box
  // runs' part).
  asked = dialogs_.Questions().size();
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/&Exit");
  ExpectSaveChangesAsked(asked, "exit, cancel");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 1);
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_FALSE(Application().Terminated());
  ExpectProject(kHeightmapExtended, kept, "exit, cancel");
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
}

// The captions of the node windows as they lie on the canvas, topmost first.
Captions NodeWindowsTopmostFirst() {
  Captions captions;
  if (NodeWindows().empty()) return captions;
  for (TControl* control : SiblingsTopmostFirst(*NodeWindows().front()))
    if (auto* window = dynamic_cast<TItemControl*>(control)) captions.push_back(window->Caption());
  return captions;
}

// A click on a node window brings it over the others; a saved project opens with its windows
// lying as they did, also where the windows raised last are items the project made first.
TEST_F(ScenarioPresetsAndProjectsTest, AReopenedProjectsNodeWindowsLieAsTheyDidWhenItWasSaved) {
  M::Choose(*MainForm, "&File/Presets/Heightmap");
  ASSERT_TRUE(ProcessWithIdleUntil(AllItemsDone));
  for (const char* raised : {"Height", "Bricks", "Normal Map"}) {
    TItemControl* window = nullptr;
    for (TItemControl* each : NodeWindows())
      if (each->Caption() == raised) window = each;
    ASSERT_NE(window, nullptr) << raised;
    TInputDriver::Click(TInputDriver::Find<TPaintBox>(*window, "PreviewPB"));
  }
  TInputDriver::ProcessEvents();
  const Captions saved = NodeWindowsTopmostFirst();
  ASSERT_EQ(saved.size(), kHeightmap.size());

  const std::string project = dir_.File("stacked.tsqp");
  dialogs_.AnswerFile(project);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  dialogs_.AnswerFile(project);
  M::Choose(*MainForm, "&File/&Open Project ...");
  ASSERT_TRUE(ProcessWithIdleUntil([] { return NodeWindows().size() == kHeightmap.size(); }));
  TInputDriver::ProcessEvents();
  EXPECT_EQ(NodeWindowsTopmostFirst(), saved);
  EXPECT_TRUE(errors_.empty()) << testing::PrintToString(errors_);
}

// A project whose items do not go in the order they were added: the filter was added before
// the picture it takes, so emptying the project takes its source away while it is still there.
// The empty project that New Project leaves has no changes: the next command asks nothing.
TEST_F(ScenarioPresetsAndProjectsTest, NewProjectLeavesAnEmptyProjectWithoutChanges) {
  using D = TInputDriver;
  const std::string picture = dir_.File("grey.png");
  WriteSolidPicture(picture, {128, 128, 128});
  M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  ASSERT_EQ(ItemList().GetCount(), 1);
  TItem* levels = ItemList().GetItem(0);
  TTextureItem* texture = AddTextureFromMenu(dialogs_, picture);
  ASSERT_NE(texture, nullptr);
  TItemControl* levelsWindow = nullptr;
  for (TItemControl* window : NodeWindows())
    if (window->Item() == levels) levelsWindow = window;
  ASSERT_NE(levelsWindow, nullptr);
  // The picture's window is cascaded over the filter's: a click on the uncovered corner.
  D::ClickAt(D::Find<TPaintBox>(*levelsWindow, "PreviewPB"), 5, 5);
  ASSERT_EQ(MainForm->ActiveItemControl(), levelsWindow);
  ASSERT_NE(MainForm->ActiveSettingsForm(), nullptr);
  PickInItemPicker(dialogs_, texture->Caption());
  D::Click(D::Find<TButton>(*MainForm->ActiveSettingsForm(), "SourceBt"));
  ASSERT_EQ(dynamic_cast<TBufferedItem&>(*levels).GetSource(0), texture);
  SettleChanged("the chain computed");

  const size_t asked = dialogs_.Questions().size();
  dialogs_.AnswerMessage(mrNo);
  M::Choose(*MainForm, "&File/&New Project");
  ExpectSaveChangesAsked(asked, "new, no");
  ExpectProject({}, "", "new, no");
  ASSERT_TRUE(ProcessWithIdleUntil(AllItemsDone));
  EXPECT_FALSE(MainForm->Modified());
  M::Choose(*MainForm, "&File/Presets/Colormap");
  EXPECT_EQ(dialogs_.Questions().size(), asked + 1) << "the empty project was taken as changed";
  ExpectProject(kColormap, "", "Colormap after the empty project");
}

}  // namespace
}  // namespace tsq::test
