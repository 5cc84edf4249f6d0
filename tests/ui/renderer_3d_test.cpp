// The 3D view of the preview window with its real GL context under Xvfb: a 3D preview item's
// lit mesh against a CPU reference of the preview shader's formula, the mouse through the input
// driver, the built-in meshes from the data archive, and GL state left for the 2D view.
#include "ui/renderer_3d.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <thread>

#include "foundation/mcf_file.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "gl/static_mesh.h"
#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/normal_map_generator.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "tests/items/shader_test_support.h"
#include "tests/items/test_item.h"
#include "tests/support/items/item_idle.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/process_until.h"
#include "ui/context_surface.h"
#include "ui/render_form.h"
#include "ui/render_panel.h"
#include "ui/renderer_2d.h"

namespace tsq {
namespace {

constexpr int kPanelWidth = 455;
constexpr int kPanelHeight = 419;
constexpr int kCentreX = 227;
constexpr int kCentreY = 209;

using TRgb = std::array<double, 3>;

using test::ProcessUntil;

// Serves a preview shader that does not build while switched on; below it the real archive.
class TBrokenShaderProvider : public TvfsProvider {
public:
  explicit TBrokenShaderProvider(const std::string& archive) : archive_(archive, "") {}
  bool GetFileInfo(const std::string& path, TvfsFileInfo& info) override {
    return on && archive_.GetFileInfo(path, info);
  }
  bool Open(const std::string& path, int mode, IStreamHandlePtr& handle) override {
    handle.reset();
    return on && archive_.Open(path, mode, handle);
  }
  void DirectoryIndex(const TvfsDirectoryCallback&, void*, const std::string&, bool) override {}
  std::string StorageName() override { return "test"; }
  std::string StorageGetFileSpec() override { return ""; }
  inline static bool on = false;

private:
  TvfsTarArchive archive_;
};

void MountBrokenShader() {
  static bool mounted = false;
  if (mounted) return;
  mounted = true;
  static test::TempDir dir;
  const std::string folder = dir.File("data/shader");
  std::filesystem::create_directories(folder);
  {
    TFileStream stream(folder + "/preview.shdr", fmCreate);
    const std::string text = "{$CLASS PreviewFrag}\n{$MAIN}\n  {$CALL NoSuchProcedure}\n";
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
  }
  const std::string tar = dir.File("broken.tar");
  const std::string command = "cd '" + dir.File("") + "' && tar cf '" + tar + "' data/shader/preview.shdr";
  ASSERT_EQ(std::system(command.c_str()), 0);
  VfsManager().AddOverlay(200, "", std::make_unique<TBrokenShaderProvider>(tar));
}

struct TLight {
  TRgb ambient, diffuse, specular;
  TGLVectorf3 direction;  // towards the light, in eye space
};

// The preview shader's formula at a pixel that sees the surface along the view axis (V = +z),
// with the default material.
TRgb Reference(const TRgb& color, TGLVectorf3 n, const std::vector<TLight>& lights) {
  const TglcMaterialData& m = DefaultMaterialData;
  n = VectorNormalize3f(n);
  const TGLVectorf3 v{0, 0, 1};
  TRgb result{};
  for (int c = 0; c < 3; ++c) {
    const double matAmbient = (&m.Ambient.x)[c], matDiffuse = (&m.Diffuse.x)[c];
    const double matSpecular = (&m.Specular.x)[c], emission = (&m.Emission.x)[c];
    double ambient = 0, diffuse = 0, specular = 0;
    for (const TLight& light : lights) {
      const TGLVectorf3 l = VectorNormalize3f(light.direction);
      const TGLVectorf3 h = VectorNormalize3f({l.x + v.x, l.y + v.y, l.z + v.z});
      const double d = std::max(0.0, double(n.x * l.x + n.y * l.y + n.z * l.z));
      const double s = d > 0 ? std::pow(std::max(0.0, double(n.x * h.x + n.y * h.y + n.z * h.z)), m.Shininess) : 0;
      ambient += matAmbient * light.ambient[c];
      diffuse += matDiffuse * light.diffuse[c] * d;
      specular += matSpecular * light.specular[c] * s;
    }
    result[c] = std::clamp(color[c] * (emission + ambient + diffuse) + specular, 0.0, 1.0) * 255;
  }
  return result;
}

class Renderer3DTest : public ::testing::Test {
protected:
  void SetUp() override {
    TSQ_SKIP_WITHOUT_DISPLAY();
    test::MountBuiltDataArchive();
    MountBrokenShader();
    if (HasFatalFailure()) return;
    form_.reset(NewForm<TRenderForm>(nullptr));
    surface_ = ContextSurface(*form_->Context());
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(ProcessUntil([&] {
      return gtk_widget_get_mapped(surface_->Handle()) && surface_->Width() == kPanelWidth &&
             surface_->Height() == kPanelHeight;
    }));
    gdk_display_sync(gdk_display_get_default());
    Application().ProcessMessages();
    form_->SetOnFrameDrawn([this] { ReadFrame(); });
    for (int i = 0; i < 3 && form_->FramePending(); ++i) form_->Render();
  }

  void TearDown() override {
    TBrokenShaderProvider::on = false;
    items_.clear();
    ShutdownItemRendering();
    if (form_) form_->BeforeDestruction();
    form_.reset();
    if (glTestEnvironment->DisplayAvailable()) Application().ProcessMessages();
  }

  void ReadFrame() {
    ++frames_;
    frame_.assign(size_t{kPanelWidth} * kPanelHeight * 4, 0);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadBuffer(GL_BACK);
    gl::glReadPixels(0, 0, kPanelWidth, kPanelHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
  }

  // Draws a frame, also after edits that told nobody (a 3D item's view is not reset for it).
  void Draw() {
    if (auto* item3D = dynamic_cast<TItem3D*>(form_->Item()))
      item3D->NotifySceneChanged();
    else
      form_->Renderer()->Invalidate();
    const int before = frames_;
    // The render thread's last work may hold the frame back for a moment.
    ASSERT_TRUE(ProcessUntil([&] {
      form_->Render();
      return frames_ > before;
    }));
    ASSERT_EQ(frames_, before + 1);
  }

  std::array<uint8_t, 4> At(int x, int y) const {
    std::array<uint8_t, 4> rgba;
    std::memcpy(rgba.data(), &frame_[(size_t(kPanelHeight - 1 - y) * kPanelWidth + x) * 4], 4);
    return rgba;
  }

  void ExpectNear(int x, int y, const TRgb& expected, const std::string& what) {
    const auto rgba = At(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgba[c], expected[c], 2) << what << " channel " << c;
  }

  // A texture item of pixels (first row first), drawn with sharp texels.
  TTextureItem* Texture(int32_t width, int32_t height, std::function<test::TRgba(int32_t, int32_t)> at) {
    const std::string file = dir_.File("map" + std::to_string(files_++) + ".raw");
    {
      TFileStream stream(file, fmCreate);
      test::PictureOf(width, height, at)->SaveToStream(stream, ftRAW);
    }
    auto texture = CreateItem<TTextureItem>();
    texture->SetTextureMagFilter(GL_NEAREST);
    texture->SetTextureMinFilter(GL_NEAREST);
    texture->LoadFromFile(file, tfRGBA8ub4);
    EXPECT_TRUE(WaitIdle(*texture));
    return Keep(std::move(texture));
  }

  static bool WaitIdle(const TItem2D& item) { return test::ProcessUntilIdle(item); }

  template <class T>
  T* Keep(TItemPtr<T> item) {
    T* raw = item.get();
    items_.push_back(TItemPtr<>(item.release()));
    return raw;
  }

  // The plane, a floor, stood up to face the camera, its far side up.
  static TGLMatrixf4 FacingTheCamera() { return MatrixRotate(Vector3f(1, 0, 0), 90); }

  // A plane facing the camera at distance 3, with one light of known colours.
  TItem3D* LitPlane(TGLVectorf3 lightDirection) {
    auto* item = Keep(CreateItem<TItem3D>());
    item->SetModelMatrix(MatrixTranslate(Vector3f(0, 0, -3)) * FacingTheCamera());
    TglcLightGlobal& light = item->GetLight(0);
    light.SetAmbient(Vector4f(0.1f, 0.1f, 0.1f, 1));
    light.SetDiffuse(Vector4f(0.5f, 0.6f, 0.7f, 1));
    light.SetSpecular(Vector4f(0.2f, 0.2f, 0.2f, 1));
    light.SetPosition3f(lightDirection);
    return item;
  }

  static TLight PlaneLight(TGLVectorf3 direction) {
    return {{0.1, 0.1, 0.1}, {0.5, 0.6, 0.7}, {0.2, 0.2, 0.2}, direction};
  }

  test::TempDir dir_;
  int files_ = 0;
  std::vector<TItemPtr<>> items_;
  std::unique_ptr<TRenderForm> form_;
  TRenderControl* surface_ = nullptr;
  int frames_ = 0;
  std::vector<uint8_t> frame_;
};

TEST_F(Renderer3DTest, ACentrePixelMatchesTheShadersFormula) {
  auto* color = Texture(1, 1, [](int32_t, int32_t) { return test::TRgba{200, 100, 50, 255}; });
  auto* flat = Texture(1, 1, [](int32_t, int32_t) { return test::TRgba{128, 128, 255, 255}; });
  TItem3D* item = LitPlane(Vector3f(0.3f, 0.2f, 1));
  item->SetSource(0, color);
  item->SetSource(1, flat);
  form_->SetItem(item);
  EXPECT_EQ(form_->Renderer(), form_->Renderer3D());
  Draw();
  // The flat normal decodes to (1/255, 1/255, 1) in the frame of s (+x) and t (-y on the plane).
  const double e = 128.0 / 255 * 2 - 1;
  ExpectNear(kCentreX, kCentreY,
             Reference({200 / 255.0, 100 / 255.0, 50 / 255.0}, Vector3f(e, -e, 1), {PlaneLight(Vector3f(0.3f, 0.2f, 1))}),
             "colour and flat normal map");
  // Outside the plane: the clear colour.
  EXPECT_EQ(At(5, 5), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// Lights fixed to the camera light the turned plane at an angle; lights turned with the object
// stay where the model puts them.
TEST_F(Renderer3DTest, RotateLightsWithObjectPlacesTheLightsInModelSpace) {
  TItem3D* item = LitPlane(Vector3f(0, 0, 1));
  item->SetModelMatrix(MatrixTranslate(Vector3f(0, 0, -3)) * MatrixRotate(Vector3f(0, 1, 0), 60) * FacingTheCamera());
  form_->SetItem(item);
  const TGLVectorf3 turnedNormal{std::sin(float(M_PI) / 3), 0, std::cos(float(M_PI) / 3)};
  struct TCase {
    bool rotate;
    TGLVectorf3 light, lightInEyeSpace;
  } cases[] = {{false, {0, 0, 1}, {0, 0, 1}}, {true, {0, 1, 0}, turnedNormal}};  // the floor's normal
  for (const TCase& c : cases) {
    item->SetRotateLight(c.rotate);
    item->GetLight(0).SetPosition3f(c.light);
    Draw();
    ExpectNear(kCentreX, kCentreY, Reference({1, 1, 1}, turnedNormal, {PlaneLight(c.lightInEyeSpace)}),
               c.rotate ? "rotating" : "fixed");
  }
}

// A height ramp rising along s makes normals that lean towards -s: a light from that side
// lights the plane brighter than one from the other side.
TEST_F(Renderer3DTest, ANormalMapFromARampLightsTheSideFacingTheLight) {
  auto* ramp = Texture(16, 4, [](int32_t x, int32_t) {
    const uint8_t h = static_cast<uint8_t>(x * 8);
    return test::TRgba{h, h, h, 255};
  });
  auto* normals = Keep(CreateItem<TNormalMapGenerator>());
  normals->SetSource(0, ramp);
  ASSERT_TRUE(WaitIdle(*normals));
  TItem3D* item = LitPlane(Vector3f(-1, 0, 1));
  item->SetSource(1, normals);
  form_->SetItem(item);
  Draw();
  const auto fromMinusS = At(kCentreX, kCentreY);
  item->GetLight(0).SetPosition3f(Vector3f(1, 0, 1));
  Draw();
  const auto fromPlusS = At(kCentreX, kCentreY);
  EXPECT_GT(fromMinusS[0], fromPlusS[0] + 20);
}

// The colour map's first row and column show at the plane's top left.
TEST_F(Renderer3DTest, AMarkedCornerOfTheColourMapShowsTopLeft) {
  auto* marked = Texture(2, 2, [](int32_t x, int32_t y) {
    return x == 0 && y == 0 ? test::TRgba{255, 0, 0, 255} : test::TRgba{0, 0, 255, 255};
  });
  TItem3D* item = LitPlane(Vector3f(0, 0, 1));
  item->SetSource(0, marked);
  form_->SetItem(item);
  Draw();
  const std::pair<int, int> topLeft{kCentreX - 84, kCentreY - 84};
  for (const auto& [x, y, red] : std::vector<std::tuple<int, int, bool>>{
           {topLeft.first, topLeft.second, true},
           {kCentreX + 84, kCentreY - 84, false},
           {kCentreX - 84, kCentreY + 84, false},
           {kCentreX + 84, kCentreY + 84, false}}) {
    const auto rgba = At(x, y);
    if (red)
      EXPECT_TRUE(rgba[0] > 100 && rgba[2] < 20) << x << ", " << y;
    else
      EXPECT_TRUE(rgba[2] > 100 && rgba[0] < 20) << x << ", " << y;
  }
}

TEST_F(Renderer3DTest, EveryBuiltInMeshDraws) {
  const TMeshArray& meshes = form_->Renderer3D()->Meshes();
  EXPECT_EQ(meshes[static_cast<size_t>(TMeshType::mtCustom)], nullptr);
  auto* item = Keep(CreateItem<TItem3D>());
  form_->SetItem(item);
  for (TMeshType type : {TMeshType::mtPlane, TMeshType::mtCube, TMeshType::mtCylinder, TMeshType::mtSphere}) {
    SCOPED_TRACE(TutlEnumHelper<TMeshType>::ToString(type));
    ASSERT_NE(meshes[static_cast<size_t>(type)], nullptr);
    item->SetMeshType(type);
    Draw();
    const auto centre = At(kCentreX, kCentreY);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 30);
  }
}

// A new preview as the menu adds it (default view, material and light from above) with a
// colour map shows each built-in mesh lit well beyond the ambient light alone: the plane, a
// floor that the view looks down on, all over; the closed meshes on their upper parts (the
// light stays above the camera, so the sides that turn towards it get only the ambient light).
TEST_F(Renderer3DTest, ANewPreviewShowsEveryBuiltInMeshLit) {
  const test::TRgba color{200, 150, 100, 255};
  auto* item = Keep(CreateItem<TItem3D>());
  item->SetSource(0, Texture(1, 1, [&](int32_t, int32_t) { return color; }));
  form_->SetItem(item);
  const TglcMaterialData& m = DefaultMaterialData;
  const TglcLightData& l = item->GetLight(0).Data();
  const double ambientOnly = color[0] * m.Ambient.x * l.Ambient.x;
  const struct {
    TMeshType type;
    double litShare;
  } cases[] = {{TMeshType::mtPlane, 0.99}, {TMeshType::mtCube, 0.15}, {TMeshType::mtCylinder, 0.15},
               {TMeshType::mtSphere, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(TutlEnumHelper<TMeshType>::ToString(c.type));
    item->SetMeshType(c.type);
    Draw();
    int covered = 0, lit = 0;
    for (int y = 0; y < kPanelHeight; ++y)
      for (int x = 0; x < kPanelWidth; ++x) {
        const auto rgba = At(x, y);
        if (rgba[3] == 0) continue;  // the background
        ++covered;
        if (rgba[0] > 3 * ambientOnly) ++lit;
      }
    ASSERT_GT(covered, 5000);
    EXPECT_GE(double(lit) / covered, c.litShare) << lit << " of " << covered << " pixels lit";
  }
}

// A mesh type whose file the archive lacks, and a custom mesh that a project named but did not
// store, draw nothing and raise nothing.
TEST_F(Renderer3DTest, AMissingMeshDrawsNothing) {
  auto* item = Keep(CreateItem<TItem3D>());
  item->SetMeshType(TMeshType::mtCube);
  form_->Context()->Activate();
  gl::glClearColor(0, 0, 0, 0);
  gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  EXPECT_NO_THROW(item->Render(TMeshArray{}));
  std::array<uint8_t, 4> centre{};
  gl::glReadBuffer(GL_BACK);
  gl::glReadPixels(kCentreX, kCentreY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
  EXPECT_EQ(centre, (std::array<uint8_t, 4>{0, 0, 0, 0}));

  TMemoryStream stream;
  const std::string text = "MeshType = mtCustom\n";
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  TutlMCFFile settings(&stream);
  item->LoadSettings(settings);
  form_->SetItem(item);
  Draw();
  EXPECT_EQ(At(kCentreX, kCentreY), (std::array<uint8_t, 4>{0, 0, 0, 0}));

  // A model matrix of NaN puts every vertex nowhere.
  item->SetMeshType(TMeshType::mtPlane);
  TGLMatrixf4 nan;
  for (float& e : nan.elements) e = std::nanf("");
  item->SetModelMatrix(nan);
  Draw();
  EXPECT_EQ(At(kCentreX, kCentreY), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// A draw that raises at every frame (here a program that does not build) is logged once and
// leaves depth test and culling off: the 2D view after it is drawn as ever.
TEST_F(Renderer3DTest, AFailingDrawIsLoggedOnceAndLeavesTheStateForThe2DView) {
  test::TLogRecorder log;
  TBrokenShaderProvider::on = true;
  auto* item = Keep(CreateItem<TItem3D>());
  form_->SetItem(item);
  for (int i = 0; i < 3; ++i) Draw();
  EXPECT_EQ(log.Matching("unable to draw the 3D preview", TutlLogLevel::llError).size(), 1u);
  EXPECT_TRUE(item->ShaderInvalid());
  EXPECT_FALSE(gl::glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(gl::glIsEnabled(GL_DEPTH_TEST));
  TBrokenShaderProvider::on = false;

  auto quadrants = CreateItem<TTestItem>();
  quadrants->WithUpdate(TItemProperties(), [&] {
    quadrants->SetFormat(tfRGBA8ub4);
    quadrants->SetTextureMagFilter(GL_NEAREST);
    quadrants->SetSize(8, 4);
  });
  ASSERT_TRUE(WaitIdle(*quadrants));
  TTestItem* quad = Keep(std::move(quadrants));
  form_->SetItem(quad);
  form_->Renderer2D()->Invalidate();
  Draw();
  // The fitted 8 by 4 quadrants: red top left, white bottom right.
  EXPECT_EQ(At(10, 100), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(At(445, 318), (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // The same 3D item draws again once its program builds.
  form_->SetItem(item);
  Draw();
  EXPECT_FALSE(item->ShaderInvalid());
}

// The mouse on the real panel: right drag turns about the vertical axis in place, left drag
// moves (faster when zoomed in), both buttons and the wheel zoom, a double click restores the
// default view; every change marks the item's scene changed.
TEST_F(Renderer3DTest, MouseTurnsMovesAndZoomsTheItemsView) {
  auto* item = Keep(CreateItem<TItem3D>());
  int changes = 0;
  item->AddSceneChangedHandler(TSceneChangedEvent(this, 1, [&](TItem*) { ++changes; }));
  form_->SetItem(item);
  const TGLMatrixf4 start = MatrixTranslate(Vector3f(0, 0, -7));

  const auto drag = [&](std::vector<TMouseButton> buttons, int dx, int dy) {
    TShiftState held;
    for (TMouseButton b : buttons) {
      TInputDriver::MouseDown(*surface_, 200, 200, b, held);
      held.Include(b == TMouseButton::mbLeft ? TShiftStateEnum::ssLeft : TShiftStateEnum::ssRight);
    }
    TInputDriver::MouseMove(*surface_, 200 + dx, 200 + dy, held);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
      held.Exclude(*it == TMouseButton::mbLeft ? TShiftStateEnum::ssLeft : TShiftStateEnum::ssRight);
      TInputDriver::MouseUp(*surface_, 200 + dx, 200 + dy, *it, held);
    }
  };
  struct TCase {
    const char* what;
    TGLMatrixf4 model;  // before the input
    std::function<void()> input;
    TGLMatrixf4 expected;
  };
  const TCase cases[] = {
      {"right drag (10, 0)", start, [&] { drag({TMouseButton::mbRight}, 10, 0); },
       MatrixTranslate(Vector3f(0, 0, -7)) * MatrixRotate(Vector3f(0, 1, 0), 10)},
      {"right drag (0, -20)", start, [&] { drag({TMouseButton::mbRight}, 0, -20); },
       MatrixTranslate(Vector3f(0, 0, -7)) * MatrixRotate(Vector3f(1, 0, 0), -20)},
      {"left drag (30, 10)", start, [&] { drag({TMouseButton::mbLeft}, 30, 10); },
       MatrixTranslate(Vector3f(0.3f, -0.1f, -7))},
      {"left drag zoomed 32 times", start * MatrixScaleUniform(32), [&] { drag({TMouseButton::mbLeft}, 30, 10); },
       MatrixTranslate(Vector3f(0.6f, -0.2f, -7)) * MatrixScaleUniform(32)},
      {"both down 50", start, [&] { drag({TMouseButton::mbLeft, TMouseButton::mbRight}, 0, 50); },
       start * MatrixScaleUniform(0.5f)},
      {"wheel up", start, [&] { TInputDriver::Wheel(*surface_, 100, 100, true); }, start * MatrixScaleUniform(1.12f)},
      {"double click", start * MatrixScaleUniform(3), [&] { TInputDriver::DoubleClickAt(*surface_, 100, 100); },
       TItem3D::DefaultPosition()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    item->SetModelMatrix(c.model);
    changes = 0;
    c.input();
    form_->Render();  // a double click takes effect at the next frame
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(item->ModelMatrix().elements[i], c.expected.elements[i], 1e-4) << i;
    EXPECT_GT(changes, 0);
  }
}

// Each item keeps its own view when the window switches between them.
TEST_F(Renderer3DTest, EachItemKeepsItsOwnView) {
  auto* first = Keep(CreateItem<TItem3D>());
  auto* second = Keep(CreateItem<TItem3D>());
  const TGLMatrixf4 firstView = MatrixTranslate(Vector3f(1, 0, -5));
  first->SetModelMatrix(firstView);
  form_->SetItem(first);
  form_->Render();
  form_->SetItem(second);
  form_->Render();
  form_->SetItem(first);
  form_->Render();
  EXPECT_EQ(first->ModelMatrix(), firstView);
  EXPECT_EQ(second->ModelMatrix(), TItem3D::DefaultPosition());
}

}  // namespace
}  // namespace tsq
