// The 3D preview as a user meets it, through the main window only: a preview item added from
// the menu with a picture as its colour map, every built-in mesh and an OBJ file of our own,
// lights added and removed, colours picked in the colour dialog, and the view turned, moved and
// zoomed with the mouse on the preview window and reset by a double click. What is checked is
// what shows: the node windows, the docked form and its lists, and the preview's pixels.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl/render_control.h"
#include "items/item_list.h"
#include "kit/button.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/group_box.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/track_bar.h"
#include "preview_frames.h"
#include "program_forms_fixture.h"
#include "scenario_steps.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_action.h"
#include "ui/color_form.h"
#include "ui/color_selector.h"
#include "ui/context_surface.h"
#include "ui/item_3d_settings_form.h"
#include "ui/item_control.h"
#include "ui/item_control_3d.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/renderer_3d.h"

namespace tsq::test {
namespace {

using D = TInputDriver;
using M = TMenuDriver;
using TRgba = std::array<uint8_t, 4>;

// A small triangle about the origin, facing the camera, with texture coordinates and normals.
const char* const kTriangleObj =
    "# a triangle of our own\n"
    "v -0.4 -0.3 0\nv 0.4 -0.3 0\nv 0 0.4 0\n"
    "vt 0 0\nvt 1 0\nvt 0.5 1\n"
    "vn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\n";

class ScenarioPreview3DTest : public ProgramFormsTest {
protected:
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    frames_ = std::make_unique<TPreviewFrames>();
  }
  void TearDown() override {
    frames_.reset();
    ProgramFormsTest::TearDown();
  }

  TItem3DSettingsForm& Form() { return *Item3DSettingsForm; }
  template <class T>
  T& Find(const char* name) {
    return D::Find<T>(Form(), name);
  }
  TRenderControl& Surface() { return *ContextSurface(*RenderForm->Context()); }

  TPreviewFrame Shown() { return frames_->Next(EveryItemReady); }

  // Clicks a colour swatch; in the colour dialog the user drags the track bars of the channels
  // given to their positions (0 .. 1000) and presses OK.
  void PickColor(const char* swatch, std::vector<std::pair<TColorIdent, int>> moves) {
    dialogs_.AnswerForm([&](TForm& form) {
      ASSERT_EQ(&form, ColorForm) << form.Name() << " in place of the colour dialog";
      for (auto [channel, position] : moves) D::MoveTrackBar(ColorForm->ColorSelector().TrackBars(channel), position);
      D::Click(D::Find<TButton>(*ColorForm, "OkBt"));
    });
    D::Click(Find<TPaintBox>(swatch));
  }

  // A drag on the preview with the buttons held, by (dx, dy) pixels.
  void Drag(std::vector<TMouseButton> buttons, int dx, int dy) {
    const auto flag = [](TMouseButton b) {
      return b == TMouseButton::mbLeft ? TShiftStateEnum::ssLeft : TShiftStateEnum::ssRight;
    };
    const int x = Surface().Width() / 2, y = Surface().Height() / 2;
    TShiftState held;
    for (TMouseButton b : buttons) {
      D::MouseDown(Surface(), x, y, b, held);
      held.Include(flag(b));
    }
    D::MouseMove(Surface(), x + dx, y + dy, held);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
      held.Exclude(flag(*it));
      D::MouseUp(Surface(), x + dx, y + dy, *it, held);
    }
  }

  TempDir dir_;
  std::unique_ptr<TPreviewFrames> frames_;
};

int Brightness(const TRgba& p) { return p[0] + p[1] + p[2]; }

TEST_F(ScenarioPreview3DTest, MeshesLightsColoursAndTheMouseShowInThePreview) {
  const std::string picture = dir_.File("orange.png");
  WriteSolidPicture(picture, {250, 170, 60});
  TTextureItem* texture = AddTextureFromMenu(dialogs_, picture);
  ASSERT_NE(texture, nullptr);

  // The preview: its 3D node window, its form docked, the 3D view in the preview window.
  M::Choose(*MainForm, "&Items/&Add Item/&Preview");
  const std::vector<TItemControl*> windows = NodeWindows();
  ASSERT_EQ(windows.size(), 2u);
  ASSERT_NE(MainForm->ActiveItemControl(), nullptr);
  EXPECT_NE(dynamic_cast<TItemControl3D*>(MainForm->ActiveItemControl()), nullptr);
  EXPECT_EQ(MainForm->ActiveSettingsForm(), &Form());
  EXPECT_TRUE(Form().Visible());
  EXPECT_EQ(RenderForm->Renderer(), RenderForm->Renderer3D());
  EXPECT_EQ(Lines(Form().ObjectsLB()), (std::vector<std::string>{"Material", "Light 1"}));
  EXPECT_EQ(Form().MeshTypeCB().Text(), "mtPlane");
  // The light comes from above onto the plane, a floor that the view looks down on: it shows
  // lit. Typed to come from below, it leaves the floor only its ambient light; from above and in
  // front, it lights the sides of the other meshes too.
  const TPreviewFrame above = Shown();
  EXPECT_GT(above.LitCount(), 8000);
  EXPECT_EQ(above.At(3, 3), (TRgba{0, 0, 0, 0})) << "the background";
  ClickLine(Form().ObjectsLB(), 1);
  EXPECT_EQ(Form().DirectionEd().Text(), "0.000; 1.000; 0.000;");
  Retype(Form().DirectionEd(), "0.000; -1.000; 0.000;");
  const TPreviewFrame below = Shown();
  EXPECT_GT(Brightness(above.Centre()), Brightness(below.Centre()) + 200);
  EXPECT_EQ(below.LitCount(), above.LitCount());
  Retype(Form().DirectionEd(), "0.000; 1.000; 1.000;");
  const TPreviewFrame plain = Shown();
  EXPECT_GT(Brightness(plain.Centre()), Brightness(below.Centre()) + 200);

  // The picture as colour map, picked in the item picker.
  PickInItemPicker(dialogs_, WindowCaption(*windows[0]));
  D::Click(Find<TButton>("ColorMapBt"));
  EXPECT_EQ(Form().ColorMapEd().Text(), WindowCaption(*windows[0]));
  const TRgba mapped = Shown().Centre();
  EXPECT_GT(mapped[0], mapped[1] + 30) << "orange: red over green over blue";
  EXPECT_GT(mapped[1], mapped[2] + 30);

  // Every built-in mesh shows an outline of its own, all of them covering the middle.
  std::vector<int> outlines;
  for (const char* mesh : {"mtCube", "mtCylinder", "mtSphere", "mtPlane"}) {
    D::ChooseLine(Form().MeshTypeCB(), mesh);
    const TPreviewFrame frame = Shown();
    EXPECT_GT(Brightness(frame.Centre()), 60) << mesh;
    for (int other : outlines) EXPECT_GT(std::abs(frame.LitCount() - other), 200) << mesh;
    outlines.push_back(frame.LitCount());
  }

  // An OBJ file: the small triangle in place of the plane.
  const std::string obj = dir_.File("triangle.obj");
  WriteWholeFile(obj, kTriangleObj);
  dialogs_.AnswerFile(obj);
  D::ChooseLine(Form().MeshTypeCB(), "mtCustom");
  const TPreviewFrame triangle = Shown();
  EXPECT_EQ(dialogs_.Questions().back().File.Filter, "Wavefront Object (*.obj)|*.obj");
  EXPECT_EQ(Form().MeshTypeCB().Text(), "mtCustom");
  EXPECT_GT(Brightness(triangle.Centre()), 60);
  EXPECT_GT(triangle.LitCount(), 500);
  EXPECT_LT(triangle.LitCount(), plain.LitCount() / 2);
  D::ChooseLine(Form().MeshTypeCB(), "mtPlane");
  const TPreviewFrame onePlane = Shown();

  // A second light brightens the plane; deleted, the picture is as before.
  D::Click(Form().AddLightBt());
  EXPECT_EQ(Lines(Form().ObjectsLB()), (std::vector<std::string>{"Material", "Light 1", "Light 2"}));
  EXPECT_TRUE(Form().LightGB().Visible());
  EXPECT_GT(Brightness(Shown().Centre()), Brightness(onePlane.Centre()) + 30);
  D::Click(Form().DelLightBt());
  EXPECT_EQ(Lines(Form().ObjectsLB()), (std::vector<std::string>{"Material", "Light 1"}));
  EXPECT_EQ(Shown().Centre(), onePlane.Centre());

  // Colours from the colour dialog: the material's diffuse without blue, then the light's
  // diffuse without green; each takes its channel down and leaves the others.
  struct TPick {
    int line;
    const char* swatch;
    TColorIdent channel;
  };
  TRgba before = onePlane.Centre();
  TPreviewFrame home;
  for (const TPick& pick : {TPick{0, "MatDiffusePB", ciBlue}, TPick{1, "LightDiffusePB", ciGreen}}) {
    SCOPED_TRACE(pick.swatch);
    ClickLine(Form().ObjectsLB(), pick.line);
    PickColor(pick.swatch, {{pick.channel, 0}});
    const TPreviewFrame frame = Shown();
    const TRgba after = frame.Centre();
    for (int c = 0; c < 3; ++c) {
      if (c == int(pick.channel))
        EXPECT_LT(after[c] + 15, before[c]) << c;
      else
        EXPECT_NEAR(after[c], before[c], 2) << c;
    }
    before = after;
    home = frame;
  }

  // The mouse on the preview; after each change a double click brings back the default view.
  struct TViewCase {
    const char* what;
    std::function<void()> input;
    std::function<void(const TPreviewFrame&)> expect;
  };
  const auto centroid = home.LitCentroid();
  const TViewCase cases[] = {
      {"right drag up tilts the floor towards edge-on", [&] { Drag({TMouseButton::mbRight}, 0, -20); },
       [&](const TPreviewFrame& f) {
         EXPECT_LT(f.LitCount(), home.LitCount() * 6 / 10);
         EXPECT_NEAR(f.LitCentroid()[0], centroid[0], 25) << "in place";
       }},
      {"left drag moves it right", [&] { Drag({TMouseButton::mbLeft}, 40, 0); },
       [&](const TPreviewFrame& f) {
         EXPECT_NEAR(f.LitCentroid()[0], centroid[0] + 29, 12);
         EXPECT_NEAR(f.LitCentroid()[1], centroid[1], 5);
       }},
      {"both buttons dragged up zoom in", [&] { Drag({TMouseButton::mbLeft, TMouseButton::mbRight}, 0, -30); },
       [&](const TPreviewFrame& f) { EXPECT_GT(f.LitCount(), home.LitCount() * 14 / 10); }},
      {"the wheel zooms in", [&] { D::Wheel(Surface(), 100, 100, true); },
       [&](const TPreviewFrame& f) { EXPECT_GT(f.LitCount(), home.LitCount() * 11 / 10); }},
  };
  for (const TViewCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.input();
    c.expect(Shown());
    D::DoubleClickAt(Surface(), 100, 100);
    EXPECT_EQ(Shown(), home) << "the default view again";
  }
  EXPECT_TRUE(MainForm->Modified());
  EXPECT_TRUE(errors_.empty());
}

// The settings list shows the light just added selected, also where the list must scroll to it:
// the eighth light's line lies below the list's height.
TEST_F(ScenarioPreview3DTest, EachLightAddedShowsSelectedUpToTheEighth) {
  M::Choose(*MainForm, "&Items/&Add Item/&Preview");
  ASSERT_EQ(MainForm->ActiveSettingsForm(), &Form());
  TListBox& list = Form().ObjectsLB();
  const auto lineShown = [&list](int line) {
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(list.Handle()));
    const TRect rect = list.ItemRect(line);
    const double top = gtk_adjustment_get_value(scroll);
    return rect.Top >= top && rect.Bottom <= top + gtk_adjustment_get_page_size(scroll);
  };
  for (int light = 2; light <= 8; ++light) {
    SCOPED_TRACE(light);
    ASSERT_TRUE(Form().AddLightBt().Enabled());
    D::Click(Form().AddLightBt());
    ASSERT_EQ(list.Items().Count(), light + 1);
    EXPECT_EQ(list.ItemIndex(), light);
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return lineShown(light); }))
        << "the list shows lines from " << gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(
                                                GTK_SCROLLED_WINDOW(list.Handle())));
  }
  EXPECT_FALSE(Form().AddLightBt().Enabled());
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
