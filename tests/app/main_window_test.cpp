// The main window in-process with all the program's forms, the real item list and render thread:
// driven through its menus and shortcuts, with the dialogs answered by a script.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/mcf_file.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "render/background_renderer.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/tar_file_reader.h"
#include "items/tar_file_writer.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/dialog_service.h"
#include "kit/form_layout.h"
#include "kit/main_menu.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/screen.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "program_forms_fixture.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/item_read_back.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "ui/animated_gif.h"
#include "ui/context_surface.h"
#include "ui/form_creation.h"
#include "kit/input_block.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/renderer_2d.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;
const char* const kAddRgb = "&Items/&Add Item/&Texture/&RGB";

class MainWindowTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    picture_ = dir_.File("picture.png");
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGB8ub3, 6, 4)->SaveToStream(stream, ftPNG);
    WriteWholeFile(picture_, stream.ToString());
  }

  TTextureItem* AddTexture(const std::string& path = kAddRgb) {
    const int before = ItemList().GetCount();
    dialogs_.AnswerFile(picture_);
    M::Choose(*MainForm, path);
    if (ItemList().GetCount() != before + 1) return nullptr;
    auto* item = dynamic_cast<TTextureItem*>(ItemList().GetItem(before));
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return item->Status() == isNormal && item->UpdateCount() == 0; }));
    return item;
  }

  // A picture of one colour all over.
  std::string SolidPicture(const std::string& name, std::array<uint8_t, 3> rgb) {
    TglBitmapBuffer buffer = AllocateBitmapBuffer(4 * 4 * 3);
    for (int i = 0; i < 16; ++i) std::memcpy(&buffer[i * 3], rgb.data(), 3);
    TglBitmapData data;
    data.SetData(std::move(buffer), tfRGB8ub3, 4, 4);
    TMemoryStream stream;
    data.SaveToStream(stream, ftPNG);
    const std::string file = dir_.File(name);
    WriteWholeFile(file, stream.ToString());
    return file;
  }

  TMenuItem& Entry(const std::string& path) {
    TMenuItem* entry = MainForm->Menu()->FindPath(path);
    EXPECT_NE(entry, nullptr) << path;
    return *entry;
  }


  TempDir dir_;
  std::string picture_;
};

TEST_F(MainWindowTest, MenuHoldsEveryEntryWithItsShortcutAndTheToolBarItsButtonsInOrder) {
  EXPECT_EQ(MainForm->Caption(), "Tessolit");
  EXPECT_EQ(MainForm->Width(), 652);
  EXPECT_EQ(MainForm->Height(), 477);
  const std::vector<std::string> file{"&New Project", "Presets", "-", "&Open Project ...", "&Save Project",
                                      "S&ave Project As ...", "-", "&Exit"};
  const std::vector<std::string> items{"&Add Item", "-", "&Rename", "-", "&Load Texture", "&Save Texture",
                                       "&Update Texture", "-", "&Delete Item", "Delete &All Items"};
  for (auto [menu, captions] : {std::pair{"&File", file}, std::pair{"&Items", items}}) {
    TMenuItem& parent = Entry(menu);
    ASSERT_EQ(parent.Count(), static_cast<int>(captions.size())) << menu;
    for (int i = 0; i < parent.Count(); ++i) EXPECT_EQ(parent.Items(i)->Caption(), captions[size_t(i)]) << menu;
  }
  const std::pair<const char*, const char*> shortcuts[] = {
      {"&File/&New Project", "Ctrl+N"},          {"&File/&Open Project ...", "Ctrl+O"},
      {"&File/&Save Project", "Ctrl+S"},         {"&File/S&ave Project As ...", "Ctrl+Shift+S"},
      {"&File/&Exit", "Ctrl+Q"},                 {"&Items/Delete &All Items", "Ctrl+Delete"}};
  for (auto [path, key] : shortcuts) EXPECT_EQ(Entry(path).ShortCut(), TextToShortCut(key)) << path;
  EXPECT_EQ(Entry("&File/Presets").Count(), 3);
  EXPECT_EQ(Entry("&Items/&Add Item/&Texture").Count(), 4);
  EXPECT_NE(Entry("&View/&Preview").Caption(), "");
  EXPECT_NE(Entry("&?/&About").Caption(), "");

  const std::vector<std::string> hints{"New Project", "Open Project ...", "Save Project", "Save Project As ...",
                                       "Exit", "", "Add Texture Item", "Add Filter Item", "Add Generator Item", "",
                                       "Load Texture", "Save Texture", "Update Texture", "", "Delete Item",
                                       "Delete All Items", "Add 3D Preview", "", "", "Add Custom Shader Item"};
  TToolBar& bar = *MainForm->ToolBar();
  ASSERT_EQ(bar.ButtonCount(), static_cast<int>(hints.size()));
  for (int i = 0; i < bar.ButtonCount(); ++i) EXPECT_EQ(bar.Buttons(i)->Hint(), hints[size_t(i)]) << i;
  EXPECT_EQ(bar.Buttons(6)->Style(), TToolButtonStyle::tbsDropDown);
}

// The donation button's colour as the main window drew it, left of its text; 0 while unknown.
guint32 DonationBackground() {
  GtkWidget* box = TInputDriver::Find<TPaintBox>(*MainForm, "DonateImg").Handle();
  GtkWidget* main = MainForm->Handle();
  GtkAllocation area{};
  gtk_widget_get_allocation(box, &area);
  gint x = 0;
  gint y = 0;
  if (!gtk_widget_translate_coordinates(box, main, 4, area.height / 2, &x, &y)) return 0;
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(main), nullptr, x, y, 0, 0, 1, 1);
  if (pixel == nullptr) return 0;
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  const guint32 rgb = (guint32(p[0]) << 16) | (guint32(p[1]) << 8) | p[2];
  g_object_unref(pixel);
  return rgb;
}

// "Donate" is white on its orange at every paint, not only at the first.
TEST_F(MainWindowTest, TheDonationButtonKeepsItsColourWhenPaintedAgain) {
  constexpr guint32 kOrange = 0xE08020;
  EXPECT_TRUE(ProcessWithIdleUntil([] { return DonationBackground() == kOrange; })) << "first paint";
  TInputDriver::Find<TPaintBox>(*MainForm, "DonateImg").Invalidate();
  gdk_window_process_all_updates();
  TInputDriver::ProcessEvents();
  EXPECT_EQ(DonationBackground(), kOrange) << "painted again";
}

TEST_F(MainWindowTest, CancellingThePictureDialogCreatesNothing) {
  dialogs_.AnswerCancel();
  M::Choose(*MainForm, kAddRgb);
  EXPECT_EQ(ItemList().GetCount(), 0);
  EXPECT_FALSE(MainForm->Modified());
  ASSERT_EQ(dialogs_.Questions().size(), 1u);
  EXPECT_EQ(dialogs_.Questions()[0].File.Filter.substr(0, 7), "Grafik ");
}

TEST_F(MainWindowTest, ATextureItemFromAPictureGetsItsWindowItsSettingsFormAndThePreview) {
  TTextureItem* item = AddTexture("&Items/&Add Item/&Texture/RGB&A");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetWidth(), 6);
  EXPECT_EQ(item->GetFormat(), tfRGBA8ub4);
  EXPECT_TRUE(MainForm->Modified());
  ASSERT_EQ(NodeWindows().size(), 1u);
  EXPECT_EQ(MainForm->ActiveItemControl(), NodeWindows()[0]);
  EXPECT_EQ(NodeWindows()[0]->Item(), item);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), Item2DSettingsForm);
  EXPECT_EQ(Item2DSettingsForm->Parent(), MainForm->SettingsPanel());
  EXPECT_EQ(Item2DSettingsForm->Item(), item);
  EXPECT_TRUE(Item2DSettingsForm->Visible());
  EXPECT_EQ(RenderForm->Item(), item);
  EXPECT_EQ(RenderForm->Renderer(), RenderForm->Renderer2D());

  M::Choose(*MainForm, "&Items/&Delete Item");
  EXPECT_EQ(ItemList().GetCount(), 0);
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().empty(); }));
  EXPECT_EQ(RenderForm->Item(), nullptr);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), nullptr);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowTest, ItemCommandsAreEnabledByTheActiveItemsKind) {
  const char* const commands[] = {"&Items/&Rename", "&Items/&Delete Item", "&Items/&Load Texture",
                                  "&Items/&Save Texture", "&Items/&Update Texture"};
  for (const char* path : commands) EXPECT_FALSE(Entry(path).Enabled()) << path;
  ASSERT_NE(AddTexture(), nullptr);
  const bool withTexture[] = {true, true, true, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Entry(commands[i]).Enabled(), withTexture[i]) << commands[i];
  TToolBar& bar = *MainForm->ToolBar();
  EXPECT_TRUE(bar.Buttons(10)->Enabled());   // Load Texture
  EXPECT_FALSE(bar.Buttons(12)->Enabled());  // Update Texture
  M::Choose(*MainForm, "&Items/Delete &All Items");
  EXPECT_EQ(ItemList().GetCount(), 0);
  for (const char* path : commands) EXPECT_FALSE(Entry(path).Enabled()) << path;
}

TEST_F(MainWindowTest, ASavedProjectOpensAgainWithItsItemsAndWithoutChanges) {
  TTextureItem* item = AddTexture("&Items/&Add Item/&Texture/&Luminance");
  ASSERT_NE(item, nullptr);
  item->SetCaption("Stone");
  item->SetTextureMagFilter(GL_NEAREST);
  item->SetTextureWrapS(GL_CLAMP_TO_EDGE);
  ASSERT_EQ(NodeWindows().size(), 1u);
  TItemControl& window = *NodeWindows()[0];
  window.SetBounds(140, 90, window.Width(), window.Height());
  const TItemPosition position = item->Position();
  const int left = window.Left();
  const int top = window.Top();
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return item->Status() == isNormal && item->UpdateCount() == 0; }));
  const auto pixels = ReadBackResult(*item);
  const std::string project = dir_.File("scene.tsqp");
  dialogs_.AnswerFile(project);
  M::PressShortCut(*MainForm, "Ctrl+S");
  ASSERT_TRUE(std::filesystem::exists(project));
  EXPECT_EQ(MainForm->FileName(), project);
  EXPECT_FALSE(MainForm->Modified());

  M::Choose(*MainForm, "&File/&New Project");
  EXPECT_EQ(ItemList().GetCount(), 0);
  EXPECT_EQ(MainForm->FileName(), "");

  dialogs_.AnswerFile(project);
  M::Choose(*MainForm, "&File/&Open Project ...");
  ASSERT_EQ(ItemList().GetCount(), 1);
  EXPECT_EQ(ItemList().GetItem(0)->Caption(), "Stone");
  EXPECT_EQ(MainForm->FileName(), project);
  ASSERT_EQ(NodeWindows().size(), 1u);
  EXPECT_EQ(MainForm->ActiveItemControl(), nullptr);
  auto* loaded = dynamic_cast<TTextureItem*>(ItemList().GetItem(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return loaded->Status() == isNormal && loaded->UpdateCount() == 0; }));
  EXPECT_EQ(loaded->GetWidth(), 6);
  EXPECT_EQ(loaded->GetFormat(), tfLuminance8ub1);
  EXPECT_EQ(loaded->TextureMagFilter(), static_cast<GLenum>(GL_NEAREST));
  EXPECT_EQ(loaded->TextureWrapS(), static_cast<GLenum>(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(loaded->Position(), position);
  EXPECT_EQ(NodeWindows()[0]->Left(), left);
  EXPECT_EQ(NodeWindows()[0]->Top(), top);
  testing_bitmap::ExpectSamePixels(*pixels, *ReadBackResult(*loaded), "reopened");
  EXPECT_TRUE(errors_.empty());
}

// Yes with a save-as dialog that is cancelled, or a save that fails, keeps the project.
TEST_F(MainWindowTest, SaveChangesAnswersDecideWhetherTheProjectIsReplaced) {
  struct Case {
    const char* name;
    TModalResult answer;
    int saveAs;  // 0 no dialog, 1 cancelled, 2 a name, 3 a name that cannot be written
    bool replaced;
  };
  const Case cases[] = {{"cancel", mrCancel, 0, false}, {"no", mrNo, 0, true}, {"yes, saved", mrYes, 2, true},
                        {"yes, save-as cancelled", mrYes, 1, false}, {"yes, save failed", mrYes, 3, false}};
  for (const Case& c : cases) {
    ResetProject();
    ASSERT_NE(AddTexture(), nullptr) << c.name;
    dialogs_.AnswerMessage(c.answer);
    if (c.saveAs == 1) dialogs_.AnswerCancel();
    if (c.saveAs == 2) dialogs_.AnswerFile(dir_.File(std::string("saved-") + std::to_string(&c - cases) + ".tsqp"));
    if (c.saveAs == 3) dialogs_.AnswerFile(dir_.File("missing/folder/x.tsqp"));
    errors_.clear();
    M::Choose(*MainForm, "&File/&New Project");
    EXPECT_EQ(ItemList().GetCount(), c.replaced ? 0 : 1) << c.name;
    EXPECT_EQ(MainForm->Modified(), !c.replaced) << c.name;
    EXPECT_EQ(dialogs_.PendingAnswers(), 0) << c.name;
    EXPECT_EQ(errors_.empty(), c.saveAs != 3) << c.name;
  }
  ASSERT_FALSE(dialogs_.Questions().empty());
  EXPECT_EQ(dialogs_.Questions()[1].Caption, "Save Changes?");
  EXPECT_EQ(dialogs_.Questions()[1].Text, "Do you want to save the current project?");
}

// Every command that replaces the project or ends the program asks first; only "No" and a save
// that succeeded let it go on.
TEST_F(MainWindowTest, EveryCommandThatDropsTheProjectAsksAndKeepsItUnlessNoOrSaved) {
  enum TSave { kNoSave, kSaveAsCancelled, kSaved, kSaveFails };
  struct Answer {
    const char* name;
    TModalResult result;
    TSave save;
    bool goesOn;
  };
  const Answer answers[] = {{"cancel", mrCancel, kNoSave, false},
                            {"no", mrNo, kNoSave, true},
                            {"yes, saved", mrYes, kSaved, true},
                            {"yes, save-as cancelled", mrYes, kSaveAsCancelled, false},
                            {"yes, save failed", mrYes, kSaveFails, false}};
  const char* const commands[] = {"&File/&New Project", "&File/&Open Project ...", "&File/Presets/Heightmap",
                                  "&File/&Exit"};
  int run = 0;
  for (const char* command : commands) {
    const bool exits = std::string(command) == "&File/&Exit";
    const bool opens = std::string(command) == "&File/&Open Project ...";
    for (const Answer& a : answers) {
      // Going on with Exit ends the program; the black-box test covers that.
      if (exits && a.goesOn) continue;
      const std::string what = std::string(command) + ", " + a.name;
      ResetProject();
      ASSERT_NE(AddTexture(), nullptr) << what;
      const std::string saved = dir_.File("saved-" + std::to_string(++run) + ".tsqp");
      dialogs_.AnswerMessage(a.result);
      if (a.save == kSaveAsCancelled) dialogs_.AnswerCancel();
      if (a.save == kSaved) dialogs_.AnswerFile(saved);
      if (a.save == kSaveFails) dialogs_.AnswerFile(dir_.File("missing/folder/x.tsqp"));
      // The open dialog that follows is cancelled: the project then stays as it is.
      if (opens && a.goesOn) dialogs_.AnswerCancel();
      errors_.clear();
      const size_t asked = dialogs_.Questions().size();
      M::Choose(*MainForm, command);

      ASSERT_GT(dialogs_.Questions().size(), asked) << what;
      EXPECT_EQ(dialogs_.Questions()[asked].Caption, "Save Changes?") << what;
      EXPECT_EQ(dialogs_.Questions()[asked].Text, "Do you want to save the current project?") << what;
      EXPECT_EQ(dialogs_.PendingAnswers(), 0) << what;
      EXPECT_EQ(errors_.empty(), a.save != kSaveFails) << what;
      EXPECT_EQ(std::filesystem::exists(saved), a.save == kSaved) << what;
      if (opens && a.goesOn) {
        EXPECT_EQ(dialogs_.Questions().back().File.Filter, "Tessolit Project (*.tsqp)|*.tsqp") << what;
      }
      const bool replaced = a.goesOn && !opens;
      if (!replaced) {
        EXPECT_EQ(ItemList().GetCount(), 1) << what;
      } else if (std::string(command) == "&File/Presets/Heightmap") {
        EXPECT_GT(ItemList().GetCount(), 1) << what;  // the preset's own graph
      } else {
        EXPECT_EQ(ItemList().GetCount(), 0) << what;
      }
      // A cancelled open leaves the project as the answer left it: saved or still modified.
      const bool modified = opens && a.goesOn ? a.save != kSaved : !a.goesOn;
      EXPECT_EQ(MainForm->Modified(), modified) << what;
      EXPECT_TRUE(MainForm->Visible()) << what;
      EXPECT_FALSE(Application().Terminated()) << what;
    }
  }
}

// Where the program asks the windows to stand; where the window manager puts them is
// StartScenarioTest's and the black box's.
TEST_F(MainWindowTest, ShowingCentresTheMainWindowWithThePreviewBesideIt) {
  // The places are those of the windows' frames, in the work area, which is the whole monitor
  // here.
  const TMonitorGeometry monitor = PrimaryWorkArea();
  for (bool preview : {true, false}) {
    MainForm->Hide();
    RenderForm->SetVisible(preview);
    // A window manager takes a hidden window's frame away in its own time (openbox sets its
    // extents to none), and frames it again once it is shown: the placing counts the frame that
    // showing finds, and so does the test.
    if (!preview)
      ProcessUntil([] {
        const TFrameExtents frame = FrameExtentsOf(*MainForm);
        return frame.Left + frame.Right + frame.Top + frame.Bottom == 0;
      });
    const TFrameExtents frame = FrameExtentsOf(preview ? static_cast<TForm&>(*RenderForm) : *MainForm);
    MainForm->Show();
    const int frameWidth = frame.Left + frame.Right;
    const int total = preview ? 652 + frameWidth + 20 + RenderForm->Width() + frameWidth : 652 + frameWidth;
    EXPECT_EQ(MainForm->Left(), monitor.Left + (monitor.Width - total) / 2) << preview;
    EXPECT_EQ(MainForm->Top(), monitor.Top + (monitor.Height - 477 - frame.Top - frame.Bottom) / 2) << preview;
    if (!preview) continue;
    EXPECT_EQ(RenderForm->Left(), MainForm->Left() + 652 + frameWidth + 20);
    EXPECT_EQ(RenderForm->Top(), MainForm->Top());
    EXPECT_EQ(RenderForm->Height(), 477);
  }
  RenderForm->Show();
}

// The preview window draws the new item's texture: its middle has the picture's colour.
TEST_F(MainWindowTest, ThePreviewWindowShowsTheAddedTexture) {
  picture_ = SolidPicture("red.png", {230, 40, 10});
  TRenderControl* surface = ContextSurface(*RenderForm->Context());
  ASSERT_NE(surface, nullptr);
  std::array<uint8_t, 4> middle{};
  int frames = 0;
  RenderForm->SetOnFrameDrawn([&] {
    ++frames;
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadBuffer(GL_BACK);
    gl::glReadPixels(surface->Width() / 2, surface->Height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle.data());
  });
  ASSERT_NE(AddTexture(), nullptr);
  // The idle handler draws while the GUI has nothing else to do.
  const bool shown = ProcessWithIdleUntil([&] { return frames > 0 && middle[0] == 230 && middle[1] == 40 && middle[2] == 10; });
  RenderForm->SetOnFrameDrawn(nullptr);
  EXPECT_TRUE(shown) << "middle pixel " << int(middle[0]) << "," << int(middle[1]) << "," << int(middle[2])
                     << " after " << frames << " frames";
}

TEST_F(MainWindowTest, SavingOverAnExistingFileAsksFirst) {
  ASSERT_NE(AddTexture(), nullptr);
  const std::string taken = dir_.File("taken.tsqp");
  const std::string other = dir_.File("other.tsqp");
  WriteWholeFile(taken, "old");
  // No: the dialog again; Cancel: nothing saved.
  dialogs_.AnswerFile(taken);
  dialogs_.AnswerMessage(mrNo);
  dialogs_.AnswerFile(taken);
  dialogs_.AnswerMessage(mrCancel);
  M::PressShortCut(*MainForm, "Ctrl+Shift+S");
  EXPECT_EQ(ReadWholeFile(taken), "old");
  EXPECT_EQ(MainForm->FileName(), "");
  EXPECT_TRUE(MainForm->Modified());
  const TDialogQuestion& asked = dialogs_.Questions()[2];  // after the picture and the save dialog
  EXPECT_EQ(asked.Caption, "File exists");
  EXPECT_EQ(asked.Text, "The file (" + taken + ") already exists. Do you want to overwrite it?");
  // No, then a new name.
  dialogs_.AnswerFile(taken);
  dialogs_.AnswerMessage(mrNo);
  dialogs_.AnswerFile(other);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  EXPECT_EQ(MainForm->FileName(), other);
  EXPECT_EQ(ReadWholeFile(taken), "old");
  // Yes overwrites.
  dialogs_.AnswerFile(taken);
  dialogs_.AnswerMessage(mrYes);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  EXPECT_EQ(MainForm->FileName(), taken);
  EXPECT_NE(ReadWholeFile(taken), "old");
  EXPECT_FALSE(MainForm->Modified());
}

// "Save Project As" offers the project's own file: the one it was opened from, not the name
// chosen last in the dialog for another project; a project without a file keeps that name.
TEST_F(MainWindowTest, SaveAsOffersTheFileTheProjectWasOpenedFrom) {
  ASSERT_NE(AddTexture(), nullptr);
  const std::string opened = dir_.File("opened.tsqp");
  ItemList().SaveToFile(opened);
  const std::string other = dir_.File("sub/other.tsqp");
  std::filesystem::create_directories(dir_.File("sub"));
  dialogs_.AnswerFile(other);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  ASSERT_EQ(MainForm->FileName(), other);

  MainForm->OpenProjectFile(opened);
  dialogs_.AnswerCancel();
  M::PressShortCut(*MainForm, "Ctrl+Shift+S");
  EXPECT_EQ(dialogs_.Questions().back().File.FileName, opened);

  ResetProject();
  dialogs_.AnswerCancel();
  M::PressShortCut(*MainForm, "Ctrl+Shift+S");
  EXPECT_EQ(dialogs_.Questions().back().File.FileName, opened) << "the name last offered";
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
}

TEST_F(MainWindowTest, AProjectThatFailsToOpenLeavesNoFileNameToSaveOver) {
  const std::string bad = dir_.File("bad.tsqp");
  WriteWholeFile(bad, std::string(2000, 'x'));
  dialogs_.AnswerFile(bad);
  M::Choose(*MainForm, "&File/&Open Project ...");
  EXPECT_FALSE(errors_.empty());
  EXPECT_EQ(MainForm->FileName(), "");
  // The next save asks for a name instead of overwriting the file.
  dialogs_.AnswerCancel();
  M::PressShortCut(*MainForm, "Ctrl+S");
  EXPECT_EQ(ReadWholeFile(bad), std::string(2000, 'x'));
  EXPECT_EQ(dialogs_.Questions().back().Kind, TDialogKind::dkFile);
}

// A project file that turns out broken, chosen after "No" to "Save Changes?", leaves the project
// that was open: its items with their windows, its name and its changes. So it does when the
// broken part lies behind the items the file names (a setting no item has).
TEST_F(MainWindowTest, ABrokenProjectFileLeavesTheOpenProjectWithItsNameAndChanges) {
  TTextureItem* kept = AddTexture();
  ASSERT_NE(kept, nullptr);
  const std::string project = dir_.File("kept.tsqp");
  dialogs_.AnswerFile(project);
  M::PressShortCut(*MainForm, "Ctrl+S");
  ASSERT_EQ(MainForm->FileName(), project);
  TTextureItem* unsaved = AddTexture();
  ASSERT_NE(unsaved, nullptr);
  const std::string whole = ReadWholeFile(project);
  // Cut before its last member, the configuration.
  ASSERT_NE(whole.find("config.mcf"), std::string::npos);
  WriteWholeFile(dir_.File("cut.tsqp"), whole.substr(0, whole.find("config.mcf")));
  {
    TTarFileWriter writer(dir_.File("bad setting.tsqp"));
    TMemoryStream config;
    const std::string text = "Items:\n  Item1:\n    ClassName = TTextureItem\n  end\n  Item2:\n"
                             "    ClassName = TTextureItem\n    Format = tfNothing\n  end\nend\n";
    config.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    config.SetPosition(0);
    writer.SaveStream("config.mcf", config);
    writer.Finish();
  }
  const struct {
    const char* file;
    const char* message;
  } cases[] = {{"cut.tsqp", "invalid file"}, {"bad setting.tsqp", "tfNothing is not a TglBitmapFormat"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(MainForm->Modified()) << c.file;
    errors_.clear();
    dialogs_.AnswerMessage(mrNo);
    dialogs_.AnswerFile(dir_.File(c.file));
    M::Choose(*MainForm, "&File/&Open Project ...");
    EXPECT_EQ(dialogs_.PendingAnswers(), 0) << c.file;
    EXPECT_EQ(errors_, std::vector<std::string>{c.message}) << c.file;
    ASSERT_EQ(ItemList().GetCount(), 2) << c.file;
    EXPECT_EQ(ItemList().GetItem(0), kept) << c.file;
    EXPECT_EQ(ItemList().GetItem(1), unsaved) << c.file;
    ASSERT_EQ(NodeWindows().size(), 2u) << c.file;
    EXPECT_EQ(NodeWindows()[0]->Item(), kept) << c.file;
    EXPECT_EQ(MainForm->FileName(), project) << c.file;
    EXPECT_TRUE(MainForm->Modified()) << c.file << ": the unsaved change is still to be saved";
  }
  // "Save Project" writes the kept project, both items, to its own file.
  M::PressShortCut(*MainForm, "Ctrl+S");
  EXPECT_FALSE(MainForm->Modified());
  TFileStream saved(project, fmOpenRead);
  TTarFileReader reader(saved);
  TMemoryStream config;
  ASSERT_TRUE(reader.LoadStream("config.mcf", config));
  config.SetPosition(0);
  TutlMCFFile file;
  file.LoadFromStream(config);
  EXPECT_EQ(file.Section("Items").GetSectionCount(), 2);
}

TEST_F(MainWindowTest, TheTargaFilterWritesATgaWhateverTheTypedExtension) {
  ASSERT_NE(AddTexture(), nullptr);
  const std::string file = dir_.File("out.png");
  dialogs_.AnswerFile(file, 4);
  M::Choose(*MainForm, "&Items/&Save Texture");
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return std::filesystem::exists(file) && std::filesystem::file_size(file) > 18; }));
  const std::string content = ReadWholeFile(file);
  EXPECT_NE(content.substr(1, 3), std::string("PNG"));
  EXPECT_EQ(static_cast<uint8_t>(content[2]), 2u) << "uncompressed true-colour TGA";
  EXPECT_EQ(dialogs_.Questions().back().File.Filter.substr(0, 24), "Portable Network Graphic");
}

TEST_F(MainWindowTest, ClosingWithChangesAsksOnceAndCancelKeepsTheWindowAndItems) {
  ASSERT_NE(AddTexture(), nullptr);
  dialogs_.AnswerMessage(mrCancel);
  M::Choose(*MainForm, "&File/&Exit");
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_EQ(ItemList().GetCount(), 1);
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(dialogs_.Questions().back().Caption, "Save Changes?");
}

// While a command waits for the render thread, keys and clicks must not start another one: a
// click goes nowhere, a key waits until the command has ended and then acts, once.
TEST_F(MainWindowTest, WhileInputIsBlockedClicksDoNothingAndKeysActWhenTheBlockEnds) {
  ASSERT_NE(AddTexture(), nullptr);
  ASSERT_NE(AddTexture(), nullptr);
  TToolButton& deleteItem = *MainForm->ToolBar()->Buttons(14);
  ASSERT_EQ(deleteItem.Name(), "DeleteItemBt");
  {
    TInputBlock outer;
    {
      TInputBlock inner;
      M::ClickToolButton(deleteItem);
      M::PressShortCut(*MainForm, "Ctrl+Delete");
    }
    TInputDriver::ProcessEvents();
    EXPECT_EQ(ItemList().GetCount(), 2) << "a click went through, or a key acted while a block was in place";
  }
  TInputDriver::ProcessEvents();
  EXPECT_EQ(ItemList().GetCount(), 0) << "the key pressed during the block was lost";
}

// A key held during a block keeps its place before one pressed after it that the program had not
// handled yet when the block ended.
TEST_F(MainWindowTest, HeldKeysGoBeforeTheKeysPressedAfterThem) {
  std::vector<guint> handed;
  const guint snooper = gtk_key_snooper_install(
      [](GtkWidget*, GdkEventKey* event, gpointer data) -> gint {
        if (event->type == GDK_KEY_PRESS && !TInputBlock::Active())
          static_cast<std::vector<guint>*>(data)->push_back(event->keyval);
        return FALSE;
      },
      &handed);
  {
    TInputBlock block;
    TInputDriver::PressKey(*MainForm, GDK_a);
    TInputDriver::QueueKey(*MainForm, GDK_b);
  }
  TInputDriver::ProcessEvents();
  gtk_key_snooper_remove(snooper);
  EXPECT_EQ(handed, (std::vector<guint>{GDK_a, GDK_b}));
}

// Making an item the active one shows it in the preview window, which adds the item's mipmaps:
// no new result, so no item changes status, no consumer waits and the project stays unmodified.
// A load chosen right after it is taken.
TEST_F(MainWindowTest, MakingAnItemActiveChangesNoStatusAndLeavesTheProjectUnmodified) {
  M::Choose(*MainForm, "&File/Presets/Heightmap (extended)");
  ASSERT_TRUE(ProcessWithIdleUntil([] { return AllItemsSettled(); }));
  // Saved, the project has no changes.
  dialogs_.AnswerFile(dir_.File("heightmap.tsqp"));
  M::PressShortCut(*MainForm, "Ctrl+S");
  ASSERT_FALSE(MainForm->Modified());
  std::vector<std::string> changes;
  const TStatusChangedEvent record(&changes, 0, [&](TItem* sender, TItemStatus now, TItemStatus) {
    changes.push_back(sender->Caption() + " to " + std::to_string(static_cast<int>(now)));
  });
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) ItemList().GetItem(i)->AddStatusChangedHandler(record);
  // Return on a node window makes its item the active one, as a click does; the keys reach
  // windows that lie below the settings panel as well.
  auto activate = [](TItemControl& window) {
    window.SetFocus();
    TInputDriver::PressKey(window, GDK_Return);
  };

  TItemControl* height = nullptr;
  for (TItemControl* window : NodeWindows()) {
    auto* item = dynamic_cast<TItem2D*>(window->Item());
    if (item == nullptr) continue;
    SCOPED_TRACE(item->Caption());
    if (item->Caption() == "Height") height = window;
    activate(*window);
    EXPECT_EQ(MainForm->ActiveItemControl(), window);
    EXPECT_EQ(RenderForm->Item(), item);
    ASSERT_TRUE(ProcessWithIdleUntil([&] { return !item->MipmapsOnTheWay(); }));
    EXPECT_EQ(changes, std::vector<std::string>{});
    EXPECT_FALSE(MainForm->Modified());
  }

  ASSERT_NE(height, nullptr);
  auto& texture = dynamic_cast<TTextureItem&>(*height->Item());
  activate(*height);
  dialogs_.AnswerFile(picture_);
  M::Choose(*MainForm, "&Items/&Load Texture");
  ASSERT_TRUE(ProcessWithIdleUntil([] { return AllItemsSettled(); }));
  EXPECT_EQ(texture.GetWidth(), 6);
  EXPECT_TRUE(MainForm->Modified());
  EXPECT_TRUE(errors_.empty());
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) ItemList().GetItem(i)->RemoveStatusChangedHandler(record);
}

TEST_F(MainWindowTest, APresetNotInTheArchiveLeavesAnEmptyProjectWithoutName) {
  ASSERT_NE(AddTexture(), nullptr);
  dialogs_.AnswerMessage(mrNo);
  // The archive holds every preset of the menu; one past them is found nowhere.
  MainForm->LoadPreset(3);
  EXPECT_EQ(ItemList().GetCount(), 0);
  EXPECT_FALSE(MainForm->Modified());
  EXPECT_EQ(MainForm->FileName(), "");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
