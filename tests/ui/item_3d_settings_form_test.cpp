// The settings form of the 3D preview item bound to a real item of the item list, driven through
// the input driver: the item picker, the colour dialog and the mesh file dialog answered as the
// user would, and the mesh imported from real OBJ files.
#include "ui/item_3d_settings_form.h"

#include <functional>
#include <memory>
#include <utility>

#include "gl/vector_color.h"
#include "gl/vector_text.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "kit/label.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/group_box.h"
#include "kit/gtk_gui_dispatcher.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "tests/items/test_item.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_action.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/color_form.h"
#include "ui/color_selector.h"
#include "ui/ext_float_track_bar.h"
#include "ui/select_item_form.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

class Item3DSettingsFormTest : public UiItemFormTest {
protected:
  void SetUp() override {
    UiItemFormTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TItem3DSettingsForm>(nullptr));
    colorForm_.reset(NewForm<TColorForm>(nullptr));
    selectForm_.reset(NewForm<TSelectItemForm>(nullptr));
    SetRequireFormLayouts(false);
    ColorForm = colorForm_.get();
    SelectItemForm = selectForm_.get();
    override_ = std::make_unique<TDialogServiceOverride>(dialogs_);
    // Docked into a panel of a main window, as the program shows it.
    host_ = std::make_unique<TForm>();
    host_->SetBounds(100, 40, 400, 460);
    auto* panel = new TPanel(host_.get());
    panel->SetAlign(TAlign::alClient);
    panel->SetParent(host_.get());
    form_->SetParent(panel);
    form_->SetAlign(TAlign::alClient);
    form_->Show();
    host_->Show();
    item_ = dynamic_cast<TItem3D*>(ItemList().AddItem(ItemClassOf<TItem3D>()));
    ASSERT_NE(item_, nullptr);
    // What the main window listens to, to mark the project modified.
    item_->AddSceneChangedHandler(TSceneChangedEvent(this, 0, [this](TItem*) { ++notices_; }));
    form_->SetItem(item_);
    D::ProcessEvents();
  }

  void TearDown() override {
    if (form_) {
      form_->SetItem(nullptr);
      ItemList().Clear();
    }
    ColorForm = nullptr;
    SelectItemForm = nullptr;
    override_.reset();
    form_.reset();
    colorForm_.reset();
    selectForm_.reset();
    host_.reset();
    UiItemFormTest::TearDown();
  }

  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    const TStrings& items = form_->ObjectsLB().Items();
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
    return lines;
  }
  void SelectObject(int line) { D::ClickLine(form_->ObjectsLB(), line); }

  template <class T>
  T& Find(const char* name) {
    return D::Find<T>(*form_, name);
  }

  // Clicks a swatch; in the colour dialog the user moves the red track bar and presses a button.
  // Returns the colour the dialog showed when it opened.
  TGLVectorf4 PickColor(const char* swatch, int red, const char* button) {
    TGLVectorf4 shown;
    dialogs_.AnswerForm([&](TForm& form) {
      ASSERT_EQ(&form, colorForm_.get());
      colorForm_->GetColor(shown);
      D::MoveTrackBar(colorForm_->ColorSelector().TrackBars(ciRed), red);
      D::Click(D::Find<TButton>(*colorForm_, button));
    });
    D::Click(Find<TPaintBox>(swatch));
    return shown;
  }

  // Whether a swatch shows the colour once the form was raised and repainted: the repaint is
  // over when RaiseForReading returns, so one look tells.
  bool SwatchShows(const char* name, const TGLVectorf4& color) {
    TPaintBox& swatch = Find<TPaintBox>(name);
    const TColor expected = Vector3fToColor(Vector3fFrom4f(color));
    RaiseForReading(*host_);
    const TColor shown = ControlPixel(swatch, swatch.Width() / 2, swatch.Height() / 2);
    if (shown == expected) return true;
    ADD_FAILURE() << name << " shows " << std::hex << shown << " instead of " << expected;
    return false;
  }

  // Replaces the direction text as a user does who empties the field and types.
  void TypeDirection(const std::string& text) {
    TEdit& edit = form_->DirectionEd();
    edit.SetText("");
    D::Type(edit, text);
  }

  // Chooses mtCustom with the file dialog answered (an empty name cancels it) and waits until
  // the import has ended; a failing one is answered with OK. The import reports through the program's own dispatcher, from the
  // event loop, and a failure reaches the application's handler, which shows it in a message box.
  void ChooseCustomMesh(const std::string& file, bool failing = false) {
    if (file.empty())
      dialogs_.AnswerCancel();
    else
      dialogs_.AnswerFile(file);
    if (failing) dialogs_.AnswerMessage(mrOk);
    TGtkGuiDispatcher program;
    IGuiDispatcher* previous = SetGuiDispatcher(&program);
    exceptions_.Detach();
    D::ChooseLine(form_->MeshTypeCB(), "mtCustom");
    EXPECT_TRUE(ProcessUntil([&] { return !item_->MeshLoading(); }));
    D::ProcessEvents();
    exceptions_.Attach();
    SetGuiDispatcher(previous);
  }

  // Whether the item told of a change to the stored scene since the last call.
  bool Noticed() { return std::exchange(notices_, 0) > 0; }

  std::string WriteFile(const char* name, const std::string& content) {
    const std::string path = dir_.File(name);
    WriteWholeFile(path, content);
    return path;
  }

  TempDir dir_;
  TScriptedDialogService dialogs_;
  std::unique_ptr<TDialogServiceOverride> override_;
  std::unique_ptr<TForm> host_;
  std::unique_ptr<TItem3DSettingsForm> form_;
  std::unique_ptr<TColorForm> colorForm_;
  std::unique_ptr<TSelectItemForm> selectForm_;
  TItem3D* item_ = nullptr;
  int notices_ = 0;
};

TEST_F(Item3DSettingsFormTest, ANewItemShowsTheMaterialAndItsOneLight) {
  EXPECT_EQ(form_->Name(), "Item3DSettingsForm");
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"Material", "Light 1"}));
  EXPECT_EQ(form_->ObjectsLB().ItemIndex(), 0);
  EXPECT_TRUE(form_->MaterialGB().Visible());
  EXPECT_FALSE(form_->LightGB().Visible());
  EXPECT_EQ(form_->MaterialGB().Caption(), "Material");
  EXPECT_FALSE(form_->DelLightBt().Enabled());
  EXPECT_TRUE(form_->AddLightBt().Enabled());
  const TStrings& meshes = form_->MeshTypeCB().Items();
  ASSERT_EQ(meshes.Count(), 5);
  const char* names[] = {"mtPlane", "mtCube", "mtCylinder", "mtSphere", "mtCustom"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(meshes[i], names[i]);
    EXPECT_EQ(meshes.Objects(i), i);
  }
  EXPECT_EQ(form_->MeshTypeCB().Text(), "mtPlane");
  EXPECT_EQ(form_->ShininessTB().Value(), 50);
  EXPECT_EQ(form_->ShininessTB().Multiplier(), 10);
  EXPECT_DOUBLE_EQ(form_->ShininessTB().MinValue(), 0.1);
  EXPECT_DOUBLE_EQ(form_->ShininessTB().MaxValue(), 500);
  EXPECT_FALSE(form_->RotateLightCB().Checked());
  EXPECT_EQ(form_->ColorMapEd().Text(), "");
  EXPECT_TRUE(form_->ColorMapEd().ReadOnly());
  EXPECT_TRUE(SwatchShows("MatDiffusePB", item_->Material().Data().Diffuse));
  EXPECT_EQ(Find<TPaintBox>("MatEmissionPB").Cursor(), TCursor::crHandPoint);

  // The light's line: its group with the direction from above, still nothing to delete.
  SelectObject(1);
  EXPECT_FALSE(form_->MaterialGB().Visible());
  EXPECT_TRUE(form_->LightGB().Visible());
  EXPECT_EQ(item_->SelectedLight(), 0);
  EXPECT_EQ(form_->DirectionEd().Text(), "0.000; 1.000; 0.000;");
  EXPECT_FALSE(form_->DelLightBt().Enabled());
  EXPECT_TRUE(SwatchShows("LightSpecularPB", item_->GetLight(0).Data().Specular));
  EXPECT_FALSE(Noticed()) << "looking changes nothing";

  // Another class of item is refused.
  auto other = CreateItem<TTestItem>();
  try {
    form_->SetItem(other.get());
    ADD_FAILURE() << "a 2D item was taken";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "invalid item type");
  }
  form_->SetItem(item_);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, LightsAreAddedUpToEightAndDeleted) {
  for (int count = 2; count <= 8; ++count) {
    D::Click(form_->AddLightBt());
    EXPECT_EQ(item_->GetLightCount(), count);
    EXPECT_EQ(form_->ObjectsLB().ItemIndex(), count) << "the new light is shown";
    EXPECT_EQ(item_->SelectedLight(), count - 1);
    EXPECT_TRUE(form_->LightGB().Visible());
    EXPECT_TRUE(form_->DelLightBt().Enabled());
    EXPECT_EQ(form_->AddLightBt().Enabled(), count < 8) << count;
    EXPECT_TRUE(Noticed()) << count;
  }
  EXPECT_EQ(ListLines().back(), "Light 8");

  // "Material" selected: nothing to delete.
  SelectObject(0);
  EXPECT_FALSE(form_->DelLightBt().Enabled());
  EXPECT_TRUE(form_->MaterialGB().Visible());

  // The second light goes; the list keeps its line, now the former third light.
  item_->GetLight(2).SetPosition3f(Vector3f(1, 0, 0));
  SelectObject(2);
  D::Click(form_->DelLightBt());
  EXPECT_EQ(item_->GetLightCount(), 7);
  EXPECT_EQ(ListLines().size(), 8u);
  EXPECT_EQ(form_->ObjectsLB().ItemIndex(), 2);
  EXPECT_EQ(form_->DirectionEd().Text(), "1.000; 0.000; 0.000;");
  EXPECT_TRUE(form_->AddLightBt().Enabled());
  EXPECT_TRUE(Noticed());

  // Deleting the last line selects the line above it.
  SelectObject(7);
  D::Click(form_->DelLightBt());
  EXPECT_EQ(ListLines().size(), 7u);
  EXPECT_EQ(form_->ObjectsLB().ItemIndex(), 6);
  EXPECT_EQ(item_->SelectedLight(), 5);
  EXPECT_TRUE(Noticed());
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, TheDirectionTakesTheTextItShowsAndTurnsRedOnAnythingElse) {
  SelectObject(1);
  const TGLVectorf4 before = item_->GetLight(0).Data().Position;

  TypeDirection("abc");
  EXPECT_EQ(form_->DirectionEd().Font().Color(), clRed);
  EXPECT_EQ(item_->GetLight(0).Data().Position, before);
  EXPECT_FALSE(Noticed());

  const std::string text = Vector3fToStr(Vector3f(0.25f, -0.5f, 1), 3);
  TypeDirection(text);
  EXPECT_EQ(form_->DirectionEd().Font().Color(), clBlack);
  EXPECT_EQ(item_->GetLight(0).Data().Position, Vector4f(0.25f, -0.5f, 1, 0)) << "a directional light";
  EXPECT_TRUE(Noticed());

  // Shown again, the stored direction reads as it was typed.
  SelectObject(0);
  SelectObject(1);
  EXPECT_EQ(form_->DirectionEd().Text(), text);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, ColoursChangeOnOkOnlyAndTheSwatchShowsThem) {
  struct Case {
    const char* swatch;
    int line;  // of the list, for the group that holds the swatch
    const char* button;
    TGLVectorf4 (*color)(const TItem3D&);
  };
  auto matDiffuse = [](const TItem3D& item) { return item.Material().Data().Diffuse; };
  auto matEmission = [](const TItem3D& item) { return item.Material().Data().Emission; };
  auto lightAmbient = [](const TItem3D& item) { return item.GetLight(0).Data().Ambient; };
  auto lightDiffuse = [](const TItem3D& item) { return item.GetLight(0).Data().Diffuse; };
  const Case cases[] = {
      {"MatDiffusePB", 0, "AbortBt", matDiffuse},  {"MatDiffusePB", 0, "OkBt", matDiffuse},
      {"MatEmissionPB", 0, "OkBt", matEmission},   {"LightAmbientPB", 1, "AbortBt", lightAmbient},
      {"LightAmbientPB", 1, "OkBt", lightAmbient}, {"LightDiffusePB", 1, "OkBt", lightDiffuse},
  };
  for (const Case& c : cases) {
    SelectObject(c.line);
    const TGLVectorf4 before = c.color(*item_);
    const TGLVectorf4 shown = PickColor(c.swatch, 250, c.button);
    EXPECT_EQ(shown, before) << c.swatch << ": the dialog opens with the swatch's colour";
    const bool ok = std::string(c.button) == "OkBt";
    TGLVectorf4 expected = before;
    if (ok) expected.x = 0.25f;
    EXPECT_EQ(c.color(*item_), expected) << c.swatch << " " << c.button;
    EXPECT_EQ(Noticed(), ok) << c.swatch << " " << c.button;
    EXPECT_TRUE(SwatchShows(c.swatch, expected)) << c.swatch << " " << c.button;
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, ShininessAndTheLightRotationGoToTheItem) {
  D::MoveTrackBar(form_->ShininessTB(), 1234);
  EXPECT_FLOAT_EQ(item_->Material().Data().Shininess, 123.4f);
  EXPECT_TRUE(Noticed());

  D::Click(form_->RotateLightCB());
  EXPECT_TRUE(item_->RotateLight());
  EXPECT_TRUE(Noticed());
  D::Click(form_->RotateLightCB());
  EXPECT_FALSE(item_->RotateLight());
  EXPECT_TRUE(Noticed());

  // Bound again, the form shows what the item holds.
  item_->SetRotateLight(true);
  form_->SetItem(item_);
  EXPECT_TRUE(form_->RotateLightCB().Checked());
  EXPECT_DOUBLE_EQ(form_->ShininessTB().Value(), 123.4);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, TheMapButtonsPickAnyTwoDItemOrNone) {
  auto* texture = dynamic_cast<TTextureItem*>(ItemList().AddItem(ItemClassOf<TTextureItem>()));
  ASSERT_NE(texture, nullptr);
  texture->SetCaption("Bricks");
  struct Case {
    const char* button;
    int line;  // 0: "- no Source -", 1: the texture
    int slot;
    const char* edit;
    TItem2D* expected;
  };
  const Case cases[] = {
      {"BumpMapBt", 1, 1, "BumpMapEd", texture},
      {"ColorMapBt", 1, 0, "ColorMapEd", texture},
      {"BumpMapBt", 0, 1, "BumpMapEd", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> offered;
    dialogs_.AnswerForm([&](TForm&) {
      const TStrings& lines = selectForm_->ItemsLB().Items();
      for (int i = 0; i < lines.Count(); ++i) offered.push_back(lines[i]);
      D::ClickLine(selectForm_->ItemsLB(), c.line);
      D::Click(D::Find<TButton>(*selectForm_, "OkBt"));
    });
    D::Click(Find<TButton>(c.button));
    EXPECT_EQ(offered, (std::vector<std::string>{"- no Source -", "Bricks: " + texture->GetDescription()}))
        << c.button;
    EXPECT_EQ(item_->GetSource(c.slot), c.expected) << c.button;
    EXPECT_EQ(Find<TEdit>(c.edit).Text(), c.expected != nullptr ? "Bricks" : "") << c.button;
    EXPECT_TRUE(Noticed()) << c.button;
  }

  // Abort keeps the map.
  dialogs_.AnswerForm([&](TForm&) {
    D::ClickLine(selectForm_->ItemsLB(), 0);
    D::Click(D::Find<TButton>(*selectForm_, "AbortBt"));
  });
  D::Click(Find<TButton>("ColorMapBt"));
  EXPECT_EQ(item_->GetSource(0), texture);
  EXPECT_FALSE(Noticed());
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, BuiltInMeshesAreSetAndAnImportedOneSwitchesToCustom) {
  D::ChooseLine(form_->MeshTypeCB(), "mtCube");
  EXPECT_EQ(item_->MeshType(), TMeshType::mtCube);
  EXPECT_TRUE(Noticed());

  // Cancelled: the mesh stays; the box shows the choice until the form is refreshed.
  ChooseCustomMesh("");
  ASSERT_EQ(dialogs_.Questions().size(), 1u);
  EXPECT_EQ(dialogs_.Questions()[0].Kind, TDialogKind::dkFile);
  EXPECT_EQ(dialogs_.Questions()[0].File.Filter, "Wavefront Object (*.obj)|*.obj");
  EXPECT_EQ(item_->MeshType(), TMeshType::mtCube);
  EXPECT_EQ(form_->MeshTypeCB().Text(), "mtCustom");
  EXPECT_FALSE(Noticed());
  form_->UpdateControls();
  EXPECT_EQ(form_->MeshTypeCB().Text(), "mtCube");

  // A bad file: one message, mesh and type as they were.
  ChooseCustomMesh(WriteFile("bad.obj", "v 1 2\nv 0 0 0\n"), true);
  ASSERT_EQ(dialogs_.Questions().size(), 3u);
  EXPECT_EQ(dialogs_.Questions()[2].Kind, TDialogKind::dkMessage);
  EXPECT_EQ(dialogs_.Questions()[2].Caption, "Error");
  EXPECT_EQ(dialogs_.Questions()[2].Text,
            "unable to load mesh data: Exception: LoadObj - Invalid Vertex definition, expected 3 values found 2 "
            "(Line 0)");
  EXPECT_EQ(item_->MeshType(), TMeshType::mtCube);
  EXPECT_FALSE(item_->HasCustomMesh());
  EXPECT_FALSE(Noticed());
  // The box shows "mtCustom" still, so choosing it again would be no change: the form is
  // refreshed as when it is bound again.
  form_->UpdateControls();

  // A good one: a triangle with texture coordinates and normals.
  ChooseCustomMesh(WriteFile("triangle.obj",
                             "# one triangle\n"
                             "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                             "vt 0 0\nvt 1 0\nvt 0 1\n"
                             "vn 0 0 1\n"
                             "f 1/1/1 2/2/1 3/3/1\n"));
  EXPECT_EQ(dialogs_.Questions().size(), 4u) << "no message";
  EXPECT_EQ(item_->MeshType(), TMeshType::mtCustom);
  EXPECT_TRUE(item_->HasCustomMesh());
  EXPECT_TRUE(Noticed()) << "once the mesh is there";
  form_->UpdateControls();
  EXPECT_EQ(form_->MeshTypeCB().Text(), "mtCustom");

  // Back to a built-in mesh.
  D::ChooseLine(form_->MeshTypeCB(), "mtSphere");
  EXPECT_EQ(item_->MeshType(), TMeshType::mtSphere);
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item3DSettingsFormTest, AnItemDeletedWhileItsMeshImportsGoesCleanly) {
  std::string obj;
  for (int i = 0; i < 20000; ++i) obj += "v " + std::to_string(i) + " 0 0\n";
  for (int i = 0; i < 20000; ++i) obj += "f 1 2 " + std::to_string(i + 1) + "\n";
  dialogs_.AnswerFile(WriteFile("large.obj", obj));
  // The import reports its end through the fixture's pumped dispatcher, which nothing pumps
  // before the item is gone: however soon the import ends, the item is still importing when it
  // is deleted (and a large file may still be read when its thread is stopped).
  D::ChooseLine(form_->MeshTypeCB(), "mtCustom");
  EXPECT_TRUE(item_->MeshLoading());
  form_->SetItem(nullptr);
  ItemList().Remove(item_);
  item_ = nullptr;
  // The import thread was joined as the item went: its report is queued by now, and finds
  // nothing to touch.
  size_t ran = 0;
  EXPECT_NO_THROW(ran = dispatcher_.Pump());
  EXPECT_GE(ran, 1u) << "the import's report";
  EXPECT_EQ(dialogs_.Questions().size(), 1u);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

// The labels of the first rows, as wide as the theme's font draws their text, keep a gap to the
// control they name.
TEST_F(Item3DSettingsFormTest, TheRowLabelsStandClearOfTheirControls) {
  const struct {
    const char* label;
    const char* control;
  } rows[] = {{"ColorMapLab", "ColorMapEd"}, {"BumpMapLab", "BumpMapEd"}, {"MeshTypeLab", "MeshTypeCB"}};
  for (const auto& row : rows) {
    auto& label = Find<TLabel>(row.label);
    auto& control = Find<TControl>(row.control);
    EXPECT_GE(control.Left() - (label.Left() + label.NaturalWidth()), 4)
        << "\"" << label.Caption() << "\" touches " << row.control;
  }
}

}  // namespace
}  // namespace tsq::test
