/*
 * Drives the running program's main form with simulated menu choices, clicks, keys and drags until
 * sixteen linked items stand on its canvas, then offers readers for what came of it.
 * EveryItemGraph holds the planned captions, classes and links; BuildEveryItemProject makes them
 * by hand, and ProjectGraph reads the real ones back in the same shape for comparison. Dialogs
 * open inside the click, drag or menu choice that causes them, so their answers are queued in
 * dialogs_ beforehand. Settings are edited through OnForm, which works on the form docked at that
 * moment, so an item must be the active one while it is edited. Pixels should be read only after
 * WaitAllComputed has returned true.
 */
#include "every_item_project.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/enum_helper.h"
#include "foundation/stream.h"
#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "kit/application.h"
#include "kit/button.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/radio_group.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "kit/track_bar.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/item_read_back.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;

// Node windows in two rows at the top of the canvas, where every settings form but the custom
// shader item's leaves them in sight.
constexpr int kColumns = 8;
// The pitch of the grid, counted from a margin of 8: the eighth window of a row starts at 8 + 7 *
// 120 = 848, and the second row at 8 + 120 = 128.
constexpr int kCellSize = 120;

// The size GDK has for the real window, not the one the form was asked to take; zero by zero while
// the form has no GDK window yet.
TPoint WindowSize(TForm& form) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  if (window == nullptr) return TPoint{};
  gint width = 0, height = 0;
  gdk_drawable_get_size(window, &width, &height);
  return TPoint{width, height};
}

// Shown, and given by GTK the place the kit laid it out at, with every child inside.
bool LaidOut(TControl& control) {
  // Recurses through the kit's control tree. A child that is hidden is passed over, but one that
  // is visible and not yet mapped, or whose allocation differs from the kit's size, makes the
  // whole form count as unfinished.
  GtkWidget* widget = control.Handle();
  if (!gtk_widget_get_mapped(widget)) return false;
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  if (allocation.width != control.Width() || allocation.height != control.Height()) return false;
  for (int i = 0; i < control.ControlCount(); ++i) {
    TControl& child = *control.Controls(i);
    if (gtk_widget_get_visible(child.Handle()) && !LaidOut(child)) return false;
  }
  return true;
}

// Answers the next dialog, which must be the form, through the scripted dialog service once the
// form is laid out on the screen (past a long grace the answer goes ahead, and the driver tells
// what it cannot reach). An answer whose object has gone does nothing.
class TPendingAnswer {
public:
  // The queued answer holds only a weak pointer to the state, so it can outlive this object
  // without touching act, whose captures may be gone by then. The object must therefore stay alive
  // until the click or drag that opens the dialog has returned.
  TPendingAnswer(TScriptedDialogService& dialogs, TForm& form, std::function<void()> act)
      : state_(std::make_shared<TState>(TState{&form, std::move(act)})) {
    std::weak_ptr<TState> weak = state_;
    dialogs.AnswerForm([weak](TForm& shown) {
      const std::shared_ptr<TState> state = weak.lock();
      if (!state) return;
      // Set before the form is checked, so a wrong form is reported once here and not again by the
      // caller as a dialog that never came.
      state->answered = true;
      if (&shown != state->form) {
        ADD_FAILURE() << shown.Name() << " came where " << state->form->Name() << " was expected";
        return;
      }
      ProcessUntil([&] { return LaidOut(shown); }, 20000);
      try {
        state->act();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "in " << shown.Name() << ": " << e.what();
        // The exception must not leave the answer while the form is modal. Cancelling ends the
        // form, so the click or drag that opened it can return and the test can go on to report.
        shown.SetModalResult(mrCancel);
      }
    });
  }
  bool Answered() const { return state_->answered; }

private:
  // Shared with the queued answer, which reports through answered after it has run.
  struct TState {
    TForm* form;
    std::function<void()> act;
    bool answered = false;
  };
  std::shared_ptr<TState> state_;
};

// The docked settings form is laid out in the main window's own time: its controls are where
// a click would find them once the form lies inside the window and is shown.
bool SettingsFormPlaced() {
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  if (form == nullptr) return false;
  const TPoint origin = form->ClientToScreen(TPoint{0, 0});
  const TPoint window = MainForm->ClientToScreen(TPoint{0, 0});
  // Both origins are in screen coordinates, so they can be compared directly. With the client area
  // starting at y 30 and 1000 high, a form 300 high is placed once its top is at 730 or above;
  // until then its lower controls would be out of a click's reach.
  return origin.Y + form->Height() <= window.Y + MainForm->ClientHeight() && LaidOut(*form);
}

// Finds a control of the docked settings form by name, waiting first until the form is placed.
// Callers look controls up anew for each step, because a step may change the form's layout and the
// wait has to be repeated. Throws EInputDriver when no form is docked or it never settles.
template <class T>
T& OnForm(const std::string& name) {
  TSettingsForm* form = MainForm->ActiveSettingsForm();
  if (form == nullptr) throw EInputDriver("no settings form is docked");
  if (!ProcessWithIdleUntil(&SettingsFormPlaced, 20000)) throw EInputDriver(form->Name() + " was not laid out in the window");
  return D::Find<T>(*form, name);
}

// Replaces an edit's text as the user does: the old text deleted key by key, the new typed.
void Retype(TEdit& edit, const std::string& text) {
  D::Focus(edit);
  // The number of presses is fixed before the first one, so the loop does not depend on when the
  // edit's text changes.
  for (size_t i = edit.Text().size(); i > 0; --i) D::PressKey(edit, GDK_BackSpace);
  D::Type(edit, text);
}

}  // namespace

// GoogleTest finds this by its name and argument when a comparison fails, and prints for instance
// "TBlendGenerator <- Levels Noise".
void PrintTo(const TPlannedLinks& links, std::ostream* out) {
  *out << links.ClassName << " <-";
  for (const std::string& source : links.Sources) *out << " " << source;
}

// Keyed by caption; the sources are captions too, in slot order, so for Blend slot 0 is Levels and
// slot 1 is Noise. BuildEveryItemProject has to be changed together with this table, since nothing
// derives one from the other.
const TGraph& EveryItemGraph() {
  static const TGraph graph{
      {"Rgb", {"TTextureItem", {}}},
      {"Rgba", {"TTextureItem", {}}},
      {"Lum", {"TTextureItem", {}}},
      {"LumAlpha", {"TTextureItem", {}}},
      {"HueSat", {"THueSaturationFilter", {"Rgb"}}},
      {"BrightCont", {"TBrightnessContrastFilter", {"HueSat"}}},
      {"Levels", {"TLevelFilter", {"Rgba"}}},
      {"Mono", {"TMonochromaticGenerator", {"BrightCont"}}},
      {"Noise", {"TNoiseDetectionGenerator", {"Lum"}}},
      {"Blur", {"TBlurGenerator", {"Mono"}}},
      {"Blend", {"TBlendGenerator", {"Levels", "Noise"}}},
      {"Merge", {"TMergeGenerator", {"Blur", "LumAlpha"}}},
      {"NormalMap", {"TNormalMapGenerator", {"Blur"}}},
      {"NormalMerge", {"TNormalMapMergeGenerator", {"NormalMap", "Merge"}}},
      {"Custom", {"TCustomShaderItem", {"Blend"}}},
      {"Preview", {"TItem3D", {"Custom", "NormalMerge"}}},
  };
  return graph;
}

void EveryItemProjectTest::SetUp() {
  ProgramFormsTest::SetUp();
  // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
  // asked for here before the forms are touched.
  if (IsSkipped() || HasFatalFailure()) return;
  // Room for sixteen node windows above the docked settings forms; the preview window, which
  // would lie over the main window, is out of the way meanwhile.
  mainLeft_ = MainForm->Left();
  mainTop_ = MainForm->Top();
  mainWidth_ = MainForm->Width();
  mainHeight_ = MainForm->Height();
  previewShown_ = RenderForm->Visible();
  RenderForm->Hide();
  MainForm->SetBounds(0, 0, 1270, 1000);
  // The X server takes its time to resize the window, and the pointer's events need its size.
  ASSERT_TRUE(ProcessWithIdleUntil([] { return WindowSize(*MainForm) == TPoint{1270, 1000}; }))
      << WindowSize(*MainForm).X << " x " << WindowSize(*MainForm).Y;
}

// Puts back what SetUp changed on the forms, after the project is emptied and before the base
// class takes down its own part.
void EveryItemProjectTest::TearDown() {
  if (override_) {
    ResetProject();
    MainForm->SetBounds(mainLeft_, mainTop_, mainWidth_, mainHeight_);
    if (previewShown_) RenderForm->Show();
    D::ProcessEvents();
  }
  ProgramFormsTest::TearDown();
}

// The seed also names the file, so pictures with different seeds stand side by side in dir_, while
// a repeated seed overwrites the earlier one.
std::string EveryItemProjectTest::Picture(TglBitmapFormat format, uint32_t seed) {
  TMemoryStream stream;
  testing_bitmap::MakeImage(format, 24, 16, seed)->SaveToStream(stream, ftPNG);
  const std::string file = dir_.File("picture" + std::to_string(seed) + ".png");
  WriteWholeFile(file, stream.ToString());
  return file;
}

// The new item is expected at the end of the list, at the index equal to the old count. Returns
// nullptr only when the count did not grow by one; a window that is not active is recorded as a
// failure, but the item is still returned, unplaced and not renamed. An entry that asks for a file
// needs its answer queued before the call.
TItem* EveryItemProjectTest::AddEntry(const std::string& path, const std::string& caption) {
  const int32_t before = ItemList().GetCount();
  M::Choose(*MainForm, "&Items/&Add Item/" + path);
  if (ItemList().GetCount() != before + 1) {
    ADD_FAILURE() << path << " added no item";
    return nullptr;
  }
  TItem* item = ItemList().GetItem(before);
  TItemControl* window = MainForm->ActiveItemControl();
  if (window == nullptr || window->Item() != item) {
    ADD_FAILURE() << path << ": the new item's window is not the active one";
    return item;
  }
  // Cells fill row by row: cell 9 is column 1 of row 1, which puts the window at 128, 128.
  const int cell = placed_++;
  window->SetBounds(8 + (cell % kColumns) * kCellSize, 8 + (cell / kColumns) * kCellSize, window->Width(),
                    window->Height());
  Rename(caption);
  return item;
}

void EveryItemProjectTest::Rename(const std::string& caption) {
  dialogs_.AnswerInput(caption);
  M::Choose(*MainForm, "&Items/&Rename");
}

// Chooses a source through the picker that the button opens. The lambda runs while the click on
// the button is still in progress, so Answered is settled by the time that click returns.
void EveryItemProjectTest::Pick(TButton& button, const std::string& caption) {
  TPendingAnswer answer(dialogs_, *SelectItemForm, [caption] {
    TListBox& list = SelectItemForm->ItemsLB();
    const TStrings& lines = list.Items();
    int line = -1;
    for (int i = 0; i < lines.Count(); ++i)
      if (lines[i].rfind(caption + ": ", 0) == 0) line = i;
    // Matching the caption with its colon and space keeps "Rgb" from taking the line of "Rgba",
    // and "Lum" that of "LumAlpha".
    if (line < 0) throw EInputDriver("the picker does not offer " + caption);
    // The list holds more lines than it shows: the keys bring the line into view.
    D::Focus(list);
    D::PressKey(list, GDK_Home);
    for (int i = 0; i < line; ++i) D::PressKey(list, GDK_Down);
    if (list.ItemIndex() != line) throw EInputDriver("the keys did not reach line " + std::to_string(line));
    D::Click(D::Find<TButton>(*SelectItemForm, "OkBt"));
  });
  D::Click(button);
  EXPECT_TRUE(answer.Answered()) << "no picker came for " << caption;
}

// Takes the first window whose item has the caption, so captions must be unique within the
// project. Throws instead of returning null, which lets callers use the result directly.
TItemControl& EveryItemProjectTest::WindowOf(const std::string& caption) {
  for (TItemControl* window : NodeWindows())
    if (window->Item() != nullptr && window->Item()->Caption() == caption) return *window;
  throw EInputDriver("no node window of " + caption);
}

void EveryItemProjectTest::Activate(const std::string& caption) {
  D::Click(D::Find<TPaintBox>(WindowOf(caption), "PreviewPB"));
}

// Links by dragging one preview onto another and choosing the slot, counted from 0, in the form
// that the drop brings up. The link is then read back from the consumer itself.
void EveryItemProjectTest::Drop(const std::string& source, const std::string& consumer, int slot) {
  TPendingAnswer answer(dialogs_, *SelectSourceForm, [slot] {
    D::ChooseRadio(D::Find<TRadioGroup>(*SelectSourceForm, "SourceRBG"), slot);
    D::Click(D::Find<TButton>(*SelectSourceForm, "OkBt"));
  });
  D::DragAndDrop(D::Find<TPaintBox>(WindowOf(source), "PreviewPB"),
                 D::Find<TPaintBox>(WindowOf(consumer), "PreviewPB"));
  EXPECT_TRUE(answer.Answered()) << "dropping " << source << " on " << consumer << " asked for no slot";
  // A drop that took another slot replaces the source there: the graph would lose a link.
  auto* slots = dynamic_cast<IItemConsumer*>(WindowOf(consumer).Item());
  // Null stands for an item that takes no sources, a slot past the last one and an empty slot
  // alike; the check below reports each of them as a slot not filled.
  TItem2D* linked = slots != nullptr && slot < slots->GetSourceCount() ? slots->GetSource(slot) : nullptr;
  EXPECT_TRUE(linked != nullptr && linked->Caption() == source)
      << "dropping " << source << " on " << consumer << " did not fill slot " << slot;
}

// Expects the custom shader item to be active and Blend to exist already. The order matters: an
// entry is added first, and the controls then used describe that entry.
void EveryItemProjectTest::BuildCustomShader() {
  const std::string tint = std::string(TSQ_SOURCE_DIR) + "/examples/tint.shdr";
  D::Click(OnForm<TButton>("AddSourceBt"));
  Pick(OnForm<TButton>("SourceBt"), "Blend");
  Retype(OnForm<TEdit>("SourceUniformNameEd"), "uSource");
  const std::pair<const char*, const char*> stages[] = {{"stVertex", "TintVert"}, {"stFragment", "TintFrag"}};
  // Both stages load the same file and differ in the class picked from it. The file answer is
  // queued before the button is clicked, and the class is chosen after the file is in.
  for (auto [type, shaderClass] : stages) {
    D::Click(OnForm<TButton>("AddShaderBt"));
    D::ChooseLine(OnForm<TComboBox>("ShaderTypeCB"), type);
    dialogs_.AnswerFile(tint);
    D::Click(OnForm<TButton>("ShaderFileBt"));
    D::ChooseLine(OnForm<TComboBox>("ShaderClassCB"), shaderClass);
  }
  D::ClickLine(OnForm<TListBox>("PropertiesLB"), 0);
  Retype(OnForm<TEdit>("PropertyValueEd"), "True");
  D::Click(OnForm<TButton>("AddUniformBt"));
  Retype(OnForm<TEdit>("UniformNameEd"), "uTint");
  D::ChooseLine(OnForm<TComboBox>("UniformTypeCB"), "utVec4");
  // Fetched after the uniform's type is chosen, since a four-part vector is what calls for four
  // edits here.
  auto& values = OnForm<TPanel>("UniformValuePanel");
  const char* const tint4[] = {"0.5", "1", "0.25", "1"};
  int k = 0;
  // The panel may hold other controls between the edits, so k counts edits while i counts
  // controls; the values go in by order of the edits.
  for (int i = 0; i < values.ControlCount() && k < 4; ++i)
    if (auto* edit = dynamic_cast<TEdit*>(values.Controls(i))) Retype(*edit, tint4[k++]);
  EXPECT_EQ(k, 4) << "the vector uniform shows four value edits";
}

// Items are made in dependency order, so each source already exists when it is picked or dropped.
// Some links are made by a form's button and others by a drop, which exercises both ways. An
// ASSERT leaves only this function, so a caller has to check for a fatal failure before relying on
// the project.
void EveryItemProjectTest::BuildEveryItemProject() {
  // The four texture entries, each from a picture of its own.
  const std::pair<const char*, TglBitmapFormat> textures[] = {{"&RGB", tfRGB8ub3},
                                                             {"RGB&A", tfRGBA8ub4},
                                                             {"&Luminance", tfLuminance8ub1},
                                                             {"L&uminance Alpha", tfLuminance8Alpha8ub2}};
  const char* const textureCaptions[] = {"Rgb", "Rgba", "Lum", "LumAlpha"};
  for (int i = 0; i < 4; ++i) {
    // Seeds 11 to 14 give four different pictures, and the answer waits in the queue when the menu
    // entry asks for its file.
    dialogs_.AnswerFile(Picture(textures[i].second, static_cast<uint32_t>(11 + i)));
    ASSERT_NE(AddEntry(std::string("&Texture/") + textures[i].first, textureCaptions[i]), nullptr);
  }

  ASSERT_NE(AddEntry("&Filter/&Hue / Saturation", "HueSat"), nullptr);
  Pick(OnForm<TButton>("SourceBt"), "Rgb");
  D::MoveTrackBar(OnForm<TTrackBar>("HueTB"), 250);

  ASSERT_NE(AddEntry("&Filter/&Brightness / Contrast", "BrightCont"), nullptr);
  D::MoveTrackBar(OnForm<TTrackBar>("BrightnessTB"), 100);
  Drop("HueSat", "BrightCont", 0);

  ASSERT_NE(AddEntry("&Filter/&Levels", "Levels"), nullptr);
  Pick(OnForm<TButton>("SourceBt"), "Rgba");
  D::MoveTrackBar(OnForm<TTrackBar>("MiddleTB"), 400);

  ASSERT_NE(AddEntry("&Generator/&Monochromatic", "Mono"), nullptr);
  D::MoveTrackBar(OnForm<TTrackBar>("RedTB"), 500);
  Drop("BrightCont", "Mono", 0);

  // Its settings form has no source button: dropping is the only way.
  ASSERT_NE(AddEntry("&Generator/&Noise Detection", "Noise"), nullptr);
  Drop("Lum", "Noise", 0);

  ASSERT_NE(AddEntry("&Generator/&Blur", "Blur"), nullptr);
  Pick(OnForm<TButton>("SourceBt"), "Mono");
  D::MoveTrackBar(OnForm<TTrackBar>("RadiusTB"), 3000);

  // The first entry by its form, the second by a drop on the empty "new Source" slot.
  ASSERT_NE(AddEntry("&Generator/B&lend", "Blend"), nullptr);
  D::Click(OnForm<TButton>("AddItemBt"));
  Pick(OnForm<TButton>("SourceBt"), "Levels");
  D::ChooseLine(OnForm<TComboBox>("SourceFactorCB"), 2);
  // Blend has one entry by now, so index 1 is the slot just past it; afterwards the item must
  // report at least two sources for Drop to accept the link.
  Drop("Noise", "Blend", 1);

  ASSERT_NE(AddEntry("&Generator/M&erge", "Merge"), nullptr);
  Pick(OnForm<TButton>("Source0Bt"), "Blur");
  Drop("LumAlpha", "Merge", 1);

  ASSERT_NE(AddEntry("&Generator/N&ormal Map", "NormalMap"), nullptr);
  D::MoveTrackBar(OnForm<TTrackBar>("LevelTB"), 3500);
  Drop("Blur", "NormalMap", 0);

  ASSERT_NE(AddEntry("&Generator/N&ormal Map Merge", "NormalMerge"), nullptr);
  D::Click(OnForm<TButton>("AddItemBt"));
  Pick(OnForm<TButton>("SourceBt"), "NormalMap");
  D::MoveTrackBar(OnForm<TTrackBar>("LevelTB"), 750);
  Drop("Merge", "NormalMerge", 1);

  ASSERT_NE(AddEntry("Custom", "Custom"), nullptr);
  BuildCustomShader();

  ASSERT_NE(AddEntry("&Preview", "Preview"), nullptr);
  // This button fills slot 0 of the preview, and the drop below fills slot 1, in the order that
  // EveryItemGraph lists them.
  Pick(OnForm<TButton>("ColorMapBt"), "Custom");
  D::ChooseLine(OnForm<TComboBox>("MeshTypeCB"), 1);
  Drop("NormalMerge", "Preview", 1);
}

// Waits until every 2D item is isNormal with an UpdateCount of 0; other items are passed over, and
// an empty list counts as done. Callers must check the result: on a timeout, an item that is
// isNormal but still has updates outstanding gets no failure message, only the false return.
bool EveryItemProjectTest::WaitAllComputed() {
  bool failed = false;
  const bool done = ProcessWithIdleUntil([&] {
    for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
      auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i));
      if (item == nullptr) continue;
      if (item->Status() == isError) {
        failed = true;
        // Returning true ends the wait at once, as waiting longer would not help; failed then
        // tells this apart from success. Items are looked at in list order, so an error is noticed
        // only when those before it are finished.
        return true;
      }
      if (item->Status() != isNormal || item->UpdateCount() != 0) return false;
    }
    return true;
  });
  if (done && !failed) return true;
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
    auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i));
    if (item != nullptr && item->Status() != isNormal)
      ADD_FAILURE() << item->Caption() << " is " << TutlEnumHelper<TItemStatus>::ToString(item->Status());
  }
  return false;
}

TGraph EveryItemProjectTest::ProjectGraph() {
  TGraph graph;
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
    TItem& item = *ItemList().GetItem(i);
    // Creates the entry even for an item without sources, so textures appear in the graph with an
    // empty list.
    TPlannedLinks& links = graph[item.Caption()];
    links.ClassName = item.ClassName();
    if (auto* consumer = dynamic_cast<IItemConsumer*>(&item))
      for (int32_t slot = 0; slot < consumer->GetSourceCount(); ++slot)
        if (TItem2D* source = consumer->GetSource(slot)) links.Sources.push_back(source->Caption());
  }
  return graph;
}

// The caller owns the copies, so they remain usable for comparison after the project is closed or
// another is opened.
std::map<std::string, std::unique_ptr<TglBitmapData>> EveryItemProjectTest::Pixels() {
  std::map<std::string, std::unique_ptr<TglBitmapData>> pixels;
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
    auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i));
    if (item == nullptr) continue;
    pixels[item->Caption()] = ReadBackResult(*item);
  }
  return pixels;
}

void EveryItemProjectTest::ExpectSamePixels(const std::map<std::string, std::unique_ptr<TglBitmapData>>& expected,
                                            const std::string& what) {
  const auto actual = Pixels();
  // Equal counts, together with finding each expected caption below, mean that there is no extra
  // picture either.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (const auto& [caption, picture] : expected) {
    const auto found = actual.find(caption);
    ASSERT_NE(found, actual.end()) << what << ": " << caption;
    EXPECT_EQ(found->second->Format(), picture->Format()) << what << ": " << caption;
    // The namespace is needed: inside the class, the plain name would find this method instead of
    // the bitmap helper.
    testing_bitmap::ExpectSamePixels(*picture, *found->second, what + ": " + caption);
  }
}

void EveryItemProjectTest::SaveAs(const std::string& fileName) {
  dialogs_.AnswerFile(fileName);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
}

void EveryItemProjectTest::Open(const std::string& fileName) {
  // The question about saving comes only for a modified project. Queuing its answer otherwise
  // would leave it waiting for some later message.
  if (MainForm->Modified()) dialogs_.AnswerMessage(mrNo);
  dialogs_.AnswerFile(fileName);
  M::Choose(*MainForm, "&File/&Open Project ...");
}

}  // namespace tsq::test
