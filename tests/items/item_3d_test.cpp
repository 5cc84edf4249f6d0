// The 3D preview item: its sources and status, the lights, the program's properties seen as the
// units and uniforms of its draw, its scene settings as MCF text, its ".mesh" member and the
// OBJ import that runs on a thread of its own.
#include "items/item_3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/mcf_file.h"
#include "foundation/stream.h"
#include "gl/gl_loader.h"
#include "gl/static_mesh.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/shader.h"
#include "tests/items/shader_test_support.h"
#include "tests/items/test_item.h"
#include "tests/support/poll_until.h"

namespace tsq {
namespace {

// The members of a project archive, in memory.
class TMemoryFiles : public IutlFileReader, public IutlFileWriter {
public:
  void SaveStream(const std::string& name, TStream& stream) override {
    std::string bytes(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    files[name] = bytes;
  }
  bool LoadStream(const std::string& name, TStream& stream) override {
    const auto it = files.find(name);
    if (it == files.end()) return false;
    stream.Write(it->second.data(), static_cast<int64_t>(it->second.size()));
    return true;
  }
  std::map<std::string, std::string> files;
};

std::string SettingsText(TItem3D& item) {
  TutlMCFFile file;
  item.SaveSettings(file);
  TMemoryStream stream;
  file.SaveToStream(stream);
  std::string text(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.Read(text.data(), stream.Size());
  return text;
}

std::unique_ptr<TutlMCFFile> ParseSettings(const std::string& text) {
  TMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  return std::make_unique<TutlMCFFile>(&stream);
}

class Item3DTest : public ShaderItemTest {
protected:
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = dir_.File(name);
    TFileStream stream(path, fmCreate);
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
    return path;
  }

  // Runs the GUI side until the item's import ended; the import's failure, if any.
  std::string FinishImport(TItem3D& item) {
    std::string failure;
    // The import ends with a report to the GUI thread, which wakes the wait as it comes; the
    // bound only guards against hanging.
    while (item.MeshLoading() && dispatcher_.WaitForJob(test::kPollBoundMs)) {
      try {
        dispatcher_.Pump();
      } catch (const std::exception& e) {
        failure += e.what();
      }
    }
    EXPECT_FALSE(item.MeshLoading());
    return failure;
  }

  const TMeshArray kNoMeshes{};
};

// Two triangles forming the unit square in the xy plane.
const char* const kSquareObj =
    "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

TEST_F(Item3DTest, ANewItemHasOneLightFromAbovePlaneNoMapsAndItsDefaultView) {
  auto item = CreateItem<TItem3D>();
  EXPECT_EQ(item->GetDescription(), "3D Preview");
  EXPECT_EQ(item->MeshType(), TMeshType::mtPlane);
  ASSERT_EQ(item->GetLightCount(), 1);
  EXPECT_EQ(item->GetLight(0).Data().Position, Vector4f(0, 1, 0, 0));
  EXPECT_EQ(item->GetLight(0).Data().Diffuse, DefaultLightData.Diffuse);
  EXPECT_EQ(item->SelectedLight(), 0);
  EXPECT_EQ(item->GetSelectedLight(), &item->GetLight(0));
  EXPECT_FALSE(item->RotateLight());
  EXPECT_EQ(item->ColorMap(), nullptr);
  EXPECT_EQ(item->BumpMap(), nullptr);
  EXPECT_TRUE(item->ShaderInvalid());
  EXPECT_EQ(item->Status(), isNormal);
  // Moved back by 7, its rotation part that of 25 degrees about x after -25 about y.
  const TGLMatrixf4 m = item->ModelMatrix();
  EXPECT_EQ(m.Column(3), Vector4f(0, 0, -7, 1));
  const TGLMatrixf4 expected = MatrixTranslate(Vector3f(0, 0, -7)) * MatrixRotate(Vector3f(1, 0, 0), 25) *
                               MatrixRotate(Vector3f(0, 1, 0), -25);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.elements[i], expected.elements[i], 1e-6) << i;
  EXPECT_NEAR(m.At(0, 0), std::cos(25 * M_PI / 180), 1e-6);
}

TEST_F(Item3DTest, SourceSlotsNamesAndRangeErrors) {
  auto item = CreateItem<TItem3D>();
  auto source = CreateItem<TTestItem>();
  EXPECT_EQ(item->GetSourceCount(), 2);
  EXPECT_EQ(item->GetSourceName(0), "ColorMap");
  EXPECT_EQ(item->GetSourceName(1), "BumpMap");
  for (int32_t bad : {-1, 2}) {
    EXPECT_THROW(item->GetSourceName(bad), EOutOfRange);
    EXPECT_THROW(item->GetSource(bad), EOutOfRange);
    try {
      item->SetSource(bad, source.get());
      ADD_FAILURE() << "no range error";
    } catch (const EOutOfRange& e) {
      EXPECT_EQ(std::string(e.what()), "index (" + std::to_string(bad) + ") out of range (0:1)");
    }
  }
  std::vector<int32_t> changed;
  item->AddSourceChangedHandler(TSourceChangedEvent(this, 1, [&](TItem*, int32_t index) { changed.push_back(index); }));
  item->SetSource(1, source.get());
  item->SetSource(1, source.get());  // the same again: no handler call
  EXPECT_EQ(item->GetSource(1), source.get());
  EXPECT_TRUE(item->DependsOn(source.get()));
  EXPECT_FALSE(item->DependsOn(item.get()));
  EXPECT_EQ(changed, std::vector<int32_t>{1});
  // A freed source leaves its slot.
  source.reset();
  EXPECT_EQ(item->GetSource(1), nullptr);
  EXPECT_EQ(changed, (std::vector<int32_t>{1, 1}));
}

// The status follows the sources; a busy source that leaves its slot (replaced, set again or
// freed) stops counting, so that the item does not wait for it for ever.
TEST_F(Item3DTest, StatusFollowsTheSourcesAlsoWhenABusySourceLeaves) {
  struct TStep {
    const char* what;
    std::function<void(TItem3D&, TTestItem&, TTestItem&)> act;
    TItemStatus status;
    int32_t waiting;
  };
  auto item = CreateItem<TItem3D>();
  auto a = CreateItem<TTestItem>();
  auto b = CreateItem<TTestItem>();
  const TStep steps[] = {
      {"idle source set", [](TItem3D& i, TTestItem& a, TTestItem&) { i.SetSource(0, &a); }, isNormal, 0},
      {"source updates", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isUpdating); }, isWaiting, 1},
      {"source waits", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isWaiting); }, isWaiting, 1},
      {"source ready", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isNormal); }, isNormal, 0},
      {"source fails", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isError); }, isError, 0},
      {"source back", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isNormal); }, isError, 0},
      {"busy again", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isUpdating); }, isWaiting, 1},
      {"busy replaced", [](TItem3D& i, TTestItem&, TTestItem& b) { i.SetSource(0, &b); }, isNormal, 0},
      {"busy set", [](TItem3D& i, TTestItem& a, TTestItem&) { i.SetSource(1, &a); }, isWaiting, 1},
      {"busy set again", [](TItem3D& i, TTestItem& a, TTestItem&) { i.SetSource(1, &a); }, isWaiting, 1},
      {"then ready", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isNormal); }, isNormal, 0},
      {"both slots", [](TItem3D& i, TTestItem& a, TTestItem&) { i.SetSource(0, &a); }, isNormal, 0},
      {"both busy", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isUpdating); }, isWaiting, 2},
      {"one slot left", [](TItem3D& i, TTestItem&, TTestItem&) { i.SetSource(0, nullptr); }, isWaiting, 1},
      {"ready", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isNormal); }, isNormal, 0},
      {"busy", [](TItem3D&, TTestItem& a, TTestItem&) { a.SetStatus(isUpdating); }, isWaiting, 1},
  };
  for (const TStep& step : steps) {
    step.act(*item, *a, *b);
    EXPECT_EQ(item->Status(), step.status) << step.what;
    EXPECT_EQ(item->WaitingCount(), step.waiting) << step.what;
  }
  // Freed while busy.
  a.reset();
  EXPECT_EQ(item->GetSource(1), nullptr);
  EXPECT_EQ(item->WaitingCount(), 0);
  EXPECT_EQ(item->Status(), isNormal);
}

// A source linked while busy announced what its update changes before the consumer listened:
// the 3D item collects it like the buffered items do, and the buffered item hands it over.
TEST_F(Item3DTest, ASourceBusyWhenLinkedCountsWithWhatItAnnouncedBefore) {
  auto source = CreateItem<TTestItem>();
  auto buffered = CreateItem<TTestItem>(1);
  auto item = CreateItem<TItem3D>();
  source->BeginUpdate(TItemProperties{ipSettings});
  buffered->SetSource(0, source.get());
  item->SetSource(1, source.get());
  EXPECT_EQ(item->Status(), isWaiting);
  EXPECT_EQ(item->ChangedProperties(), TItemProperties{ipSettings});
  source->EndUpdate();
  EXPECT_EQ(item->Status(), isNormal);
  EXPECT_TRUE(item->ChangedProperties().Empty());
  ASSERT_TRUE(WaitIdle(*buffered));
  EXPECT_EQ(buffered->SourcesChangedCalls(), 1);
  EXPECT_EQ(buffered->LastSourceProperties(), TItemProperties{ipSettings});
}

// Linking a map into the item adds the map's mipmaps, which makes no new result: neither the map
// nor what consumes it, nor the item, changes status; a load or a new value right after it is
// taken, and its own chain follows the mipmaps.
TEST_F(Item3DTest, LinkingAMapChangesNoStatusAndAChangeRightAfterIsTaken) {
  auto texture = Source(*test::PictureOf(64, 32, [](int32_t x, int32_t y) {
                          return test::TRgba{uint8_t(x * 4), uint8_t(y * 8), 0, 255};
                        }),
                        tfRGBA8ub4);
  auto buffered = CreateItem<TTestItem>();
  buffered->WithUpdate(TItemProperties(), [&] {
    buffered->SetFormat(tfRGBA8ub4);
    buffered->SetSize(40, 30);
  });
  auto textureUser = CreateItem<TTestItem>(1);
  auto bufferedUser = CreateItem<TTestItem>(1);
  textureUser->SetSource(0, texture.get());
  bufferedUser->SetSource(0, buffered.get());
  for (TItem2D* item : {static_cast<TItem2D*>(buffered.get()), static_cast<TItem2D*>(textureUser.get()),
                        static_cast<TItem2D*>(bufferedUser.get())})
    ASSERT_TRUE(WaitIdle(*item));
  const std::string wide = dir_.File("wide.raw");
  {
    TFileStream stream(wide, fmCreate);
    test::PictureOf(96, 16, [](int32_t, int32_t) { return test::TRgba{10, 20, 30, 255}; })->SaveToStream(stream, ftRAW);
  }

  auto item = CreateItem<TItem3D>();
  std::vector<std::string> changes;
  const std::vector<std::pair<TItem*, std::string>> watched = {{item.get(), "3D item"},
                                                               {texture.get(), "texture map"},
                                                               {buffered.get(), "buffered map"},
                                                               {textureUser.get(), "the texture's consumer"},
                                                               {bufferedUser.get(), "the buffered map's consumer"}};
  const TStatusChangedEvent record(&changes, 0, [&](TItem* sender, TItemStatus now, TItemStatus) {
    for (const auto& [w, name] : watched)
      if (w == sender) changes.push_back(name + " to " + std::to_string(static_cast<int>(now)));
  });
  for (const auto& [w, name] : watched) w->AddStatusChangedHandler(record);
  const auto expectNoChange = [&](const char* when) {
    EXPECT_EQ(changes, std::vector<std::string>{}) << when;
    for (const auto& [w, name] : watched) EXPECT_EQ(w->Status(), isNormal) << name << " " << when;
  };

  item->SetSource(0, texture.get());
  item->SetSource(1, buffered.get());
  expectNoChange("as the maps are linked");
  EXPECT_TRUE(texture->MipmapsOnTheWay() && buffered->MipmapsOnTheWay());
  EXPECT_TRUE(item->MapMipmapsOnTheWay());
  ASSERT_TRUE(PumpUntil([&] { return !item->MapMipmapsOnTheWay(); }));
  expectNoChange("once the mipmaps are made");
  EXPECT_EQ(ChainOf(texture.get()).back(), "AddMipmaps");
  EXPECT_EQ(ChainOf(buffered.get()).back(), "AddMipmaps");

  // Linked anew, each map gets a mipmap job again; a load and a new value come right after it.
  item->SetSource(0, nullptr);
  item->SetSource(1, nullptr);
  ForgetJobs();
  item->SetSource(0, texture.get());
  item->SetSource(1, buffered.get());
  EXPECT_NO_THROW(texture->LoadFromFile(wide, tfEmpty));
  buffered->SetValue(0.5f);
  EXPECT_EQ(buffered->Status(), isUpdating);
  for (TItem2D* map : {static_cast<TItem2D*>(texture.get()), static_cast<TItem2D*>(buffered.get())})
    ASSERT_TRUE(WaitIdle(*map));
  ASSERT_TRUE(WaitIdle(*textureUser));
  ASSERT_TRUE(WaitIdle(*bufferedUser));
  EXPECT_EQ(texture->GetWidth(), 96);
  EXPECT_EQ(textureUser->GetWidth(), 96);
  EXPECT_EQ(ChainOf(texture.get()), (std::vector<std::string>{"AddMipmaps", "LoadTextureGL", "RenderPreview"}));
  EXPECT_EQ(ChainOf(buffered.get()),
            (std::vector<std::string>{"AddMipmaps", "UpdateUniforms", "Render", "RenderPreview"}));
  EXPECT_EQ(item->Status(), isNormal);
  for (const auto& [w, name] : watched) w->RemoveStatusChangedHandler(record);
}

TEST_F(Item3DTest, EightLightsAtMostAndTheSelectedLight) {
  auto item = CreateItem<TItem3D>();
  for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(item->AddLight(), i);
  EXPECT_EQ(item->AddLight(), -1);
  EXPECT_EQ(item->GetLightCount(), 8);
  EXPECT_EQ(item->GetLight(7).Data().Position, DefaultLightData.Position);
  EXPECT_THROW(item->GetLight(8), EOutOfRange);
  for (int32_t selected : {-1, 8}) {
    item->SetSelectedLight(selected);
    EXPECT_EQ(item->GetSelectedLight(), nullptr) << selected;
  }
  item->SetSelectedLight(3);
  EXPECT_EQ(item->GetSelectedLight(), &item->GetLight(3));
  item->Render(kNoMeshes);
  EXPECT_FALSE(item->ShaderInvalid());
  item->DeleteLight(0);
  EXPECT_EQ(item->GetLightCount(), 7);
  EXPECT_TRUE(item->ShaderInvalid());
  EXPECT_THROW(item->DeleteLight(7), EOutOfRange);
  item->SetMeshType(TMeshType::mtCube);
  item->SetMeshType(TMeshType::mtCustom);
  EXPECT_EQ(item->MeshType(), TMeshType::mtCube);
}

// The program samples the colour map on unit 0 and the normal map after it; a map that is not
// there has no sampler at all. Without lights the program still builds.
TEST_F(Item3DTest, UnitsAndUniformsFollowTheMapsPresent) {
  auto color = Source({{255, 0, 0, 255}}, tfRGBA8ub4);
  auto normal = Source({{128, 128, 255, 255}}, tfRGBA8ub4);
  struct TCase {
    bool color, normal;
    int lights;
    GLint colorUnit, normalUnit;  // -1: no such uniform
  } cases[] = {
      {false, false, 1, -1, -1}, {true, false, 1, 0, -1}, {false, true, 1, -1, 0},
      {true, true, 1, 0, 1},     {false, true, 8, -1, 0},
      // Without lights only the emission and the colour map show: GL drops the unused sampler.
      {true, true, 0, 0, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.color << c.normal << c.lights);
    auto item = CreateItem<TItem3D>();
    if (c.color) item->SetSource(0, color.get());
    if (c.normal) item->SetSource(1, normal.get());
    while (item->GetLightCount() > c.lights) item->DeleteLight(0);
    while (item->GetLightCount() < c.lights) item->AddLight();
    item->Render(kNoMeshes);
    EXPECT_FALSE(item->ShaderInvalid());
    const GLuint program = item->Shader().ID();
    ASSERT_NE(program, 0u);
    GLint linked = 0;
    gl::glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    const std::pair<const char*, GLint> uniforms[] = {{"uColorMap", c.colorUnit}, {"uNormalMap", c.normalUnit}};
    for (const auto& [name, unit] : uniforms) {
      const GLint location = gl::glGetUniformLocation(program, name);
      if (unit < 0) {
        EXPECT_EQ(location, -1) << name;
        continue;
      }
      ASSERT_NE(location, -1) << name;
      GLint value = -1;
      gl::glGetUniformiv(program, location, &value);
      EXPECT_EQ(value, unit) << name;
    }
    // Render leaves nothing bound.
    GLint current = -1, active = -1;
    gl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    gl::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_FALSE(gl::glIsEnabled(GL_LIGHTING));
  }
}

// A project of mtCustom without a stored mesh: nothing to draw, and nothing raised or left bound.
TEST_F(Item3DTest, ACustomMeshWithoutBuffersDrawsNothingAndRaisesNothing) {
  auto item = CreateItem<TItem3D>();
  auto settings = ParseSettings("MeshType = mtCustom\n");
  item->LoadSettings(*settings);
  EXPECT_EQ(item->MeshType(), TMeshType::mtCustom);
  EXPECT_FALSE(item->HasCustomMesh());
  EXPECT_NO_THROW(item->Render(kNoMeshes));
  GLint current = -1;
  gl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_FALSE(gl::glIsEnabled(GL_LIGHTING));
}

const char* const kGoldenSettings = R"(Caption = Scene
ClassName = TItem3D
MeshType = mtSphere
PositionX = 10
PositionY = 20
RotateLight = -1
Stacking = 0
Lights:
  Light000:
    Ambient = '0.400; 0.400; 0.400; 1.000;'
    ConstantAtt = 1
    Diffuse = '1.000; 0.500; 0.000; 1.000;'
    LinearAtt = 0
    Position = '0.000; 1.000; 0.000; 0.000;'
    QuadraticAtt = 0
    Specular = '0.900; 0.900; 0.900; 1.000;'
    SpotCutoff = 180
    SpotDirection = '0.000; 0.000; -1.000;'
    SpotExponent = 0
  end
  Light001:
    Ambient = '0.400; 0.400; 0.400; 1.000;'
    ConstantAtt = 1
    Diffuse = '0.700; 0.700; 0.700; 1.000;'
    LinearAtt = 0
    Position = '0.000; 0.000; 1.000; 0.000;'
    QuadraticAtt = 0
    Specular = '0.900; 0.900; 0.900; 1.000;'
    SpotCutoff = 180
    SpotDirection = '0.000; 0.000; -1.000;'
    SpotExponent = 0
  end
end
Material:
  Ambient = '0.200; 0.200; 0.200; 1.000;'
  Diffuse = '0.100; 0.250; 1.000; 0.500;'
  Emission = '0.000; 0.000; 0.000; 1.000;'
  Shininess = 12.5
  Specular = '0.500; 0.500; 0.500; 1.000;'
end
Position:
  AxisX = '1.000; 0.000; 0.000; 0.000;'
  AxisY = '0.000; 1.000; 0.000; 0.000;'
  AxisZ = '0.000; 0.000; 1.000; 0.000;'
  Pos = '1.000; -2.500; -7.000; 1.000;'
end
)";

TEST_F(Item3DTest, SettingsAreWrittenAsMcfTextAndReadBack) {
  auto item = CreateItem<TItem3D>();
  item->SetCaption("Scene");
  item->SetPosition({10, 20});
  item->SetRotateLight(true);
  item->SetMeshType(TMeshType::mtSphere);
  item->SetModelMatrix(MatrixTranslate(Vector3f(1, -2.5f, -7)));
  item->Material().Data().Shininess = 12.5f;
  item->Material().Data().Diffuse = Vector4f(0.1f, 0.25f, 1, 0.5f);
  item->GetLight(0).SetDiffuse(Vector4f(1, 0.5f, 0, 1));
  item->AddLight();
  const std::string text = SettingsText(*item);
  EXPECT_EQ(text, kGoldenSettings);

  auto loaded = CreateItem<TItem3D>();
  loaded->SetSelectedLight(-1);
  loaded->LoadSettings(*ParseSettings(text));
  EXPECT_EQ(SettingsText(*loaded), text);
  EXPECT_EQ(loaded->SelectedLight(), -1);
  EXPECT_EQ(loaded->GetLightCount(), 2);
  EXPECT_EQ(loaded->MeshType(), TMeshType::mtSphere);
  EXPECT_TRUE(loaded->RotateLight());
  EXPECT_EQ(loaded->ModelMatrix(), item->ModelMatrix());
}

TEST_F(Item3DTest, MissingAndBadSettingsValues) {
  auto item = CreateItem<TItem3D>();
  item->SetMeshType(TMeshType::mtCube);
  item->LoadSettings(*ParseSettings(
      "MeshType = mtTorus\n"
      "Position:\n  AxisX = '2; abc; 0; 0;'\n  AxisY = '0; 1; 0; 0;'\n  AxisZ = '0; 0; 1; 0;'\nend\n"
      "Lights:\n  Light000:\n    Diffuse = 'x; 0.5; 0.5; 1;'\n  end\nend\n"));
  // An unknown mesh name keeps the mesh; a row that is missing reads as the identity's, a piece
  // that is no number as 0.
  EXPECT_EQ(item->MeshType(), TMeshType::mtCube);
  EXPECT_EQ(item->ModelMatrix().Column(0), Vector4f(2, 0, 0, 0));
  EXPECT_EQ(item->ModelMatrix().Column(3), Vector4f(0, 0, 0, 1));
  ASSERT_EQ(item->GetLightCount(), 1);
  EXPECT_EQ(item->GetLight(0).Data().Diffuse, Vector4f(0, 0.5f, 0.5f, 1));
  EXPECT_EQ(item->GetLight(0).Data().Position, DefaultLightData.Position);
  EXPECT_EQ(item->Material().Data().Shininess, DefaultMaterialData.Shininess);

  std::string nine = "Lights:\n";
  for (int i = 0; i < 9; ++i) nine += "  Light00" + std::to_string(i) + ":\n    SpotExponent = 1\n  end\n";
  nine += "end\n";
  EXPECT_THROW(item->LoadSettings(*ParseSettings(nine)), EOutOfRange);
}

TEST_F(Item3DTest, TheCustomMeshTravelsAsAMeshMember) {
  auto item = CreateItem<TItem3D>();
  TMemoryFiles files;
  // Also an item that never imported a mesh stores one.
  item->SaveData(files, "Item0");
  ASSERT_EQ(files.files.count("Item0.mesh"), 1u);

  item->LoadMesh(WriteFile("square.obj", kSquareObj));
  EXPECT_TRUE(item->MeshLoading());
  EXPECT_EQ(FinishImport(*item), "");
  EXPECT_EQ(item->MeshType(), TMeshType::mtCustom);
  ASSERT_TRUE(item->HasCustomMesh());
  EXPECT_EQ(item->CustomMesh().Indices().size(), 6u);
  item->SaveData(files, "Item1");

  auto loaded = CreateItem<TItem3D>();
  loaded->LoadData(files, "Item1");
  // The mesh type comes from the settings alone.
  EXPECT_EQ(loaded->MeshType(), TMeshType::mtPlane);
  ASSERT_TRUE(loaded->HasCustomMesh());
  EXPECT_EQ(loaded->CustomMesh().Indices(), item->CustomMesh().Indices());
  ASSERT_EQ(loaded->CustomMesh().Vertices().size(), item->CustomMesh().Vertices().size());
  for (size_t i = 0; i < item->CustomMesh().Vertices().size(); ++i)
    EXPECT_EQ(std::memcmp(&loaded->CustomMesh().Vertices()[i], &item->CustomMesh().Vertices()[i], sizeof(TresMeshVertex)), 0);

  // Without the member nothing changes; a broken one fails the load.
  auto other = CreateItem<TItem3D>();
  other->LoadData(files, "Item9");
  EXPECT_FALSE(other->HasCustomMesh());
  files.files["Item9.mesh"] = "garbage that is no mesh";
  try {
    other->LoadData(files, "Item9");
    ADD_FAILURE() << "a broken mesh loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("invalid stream data"), std::string::npos) << e.what();
  }
}

TEST_F(Item3DTest, ABadObjFileFailsOnceAndChangesNothing) {
  auto item = CreateItem<TItem3D>();
  item->SetMeshType(TMeshType::mtCube);
  item->LoadMesh(WriteFile("bad.obj", "v 1 2\n"));
  EXPECT_EQ(FinishImport(*item),
            "unable to load mesh data: Exception: LoadObj - Invalid Vertex definition, expected 3 values found 2 (Line 0)");
  EXPECT_EQ(item->MeshType(), TMeshType::mtCube);
  EXPECT_FALSE(item->HasCustomMesh());
}

// The item owns its import: a second one replaces the first, and an item freed during an import
// stops and joins it, so that no end handler reaches the freed item.
TEST_F(Item3DTest, ImportsEndWithTheItemOrTheNextImport) {
  const std::string square = WriteFile("square.obj", kSquareObj);
  auto item = CreateItem<TItem3D>();
  item->LoadMesh(WriteFile("bad.obj", "v 1 2\n"));
  item->LoadMesh(square);
  EXPECT_EQ(FinishImport(*item), "");
  EXPECT_EQ(item->MeshType(), TMeshType::mtCustom);

  for (int i = 0; i < 4; ++i) {
    auto doomed = CreateItem<TItem3D>();
    doomed->LoadMesh(square);
    doomed.reset();
  }
  // Freeing an item joined its import, and every import reports its end: the four reports are
  // queued by now, and they find no item any more.
  size_t reports = 0;
  EXPECT_NO_THROW(reports = dispatcher_.Pump());
  EXPECT_GE(reports, 4u);
}

// The main window marks the project modified and the preview draws again on these.
TEST_F(Item3DTest, EditsThatTheProjectStoresTellTheSceneHandlers) {
  // The count outlives the items: the source, freed first, still tells the 3D item's handler.
  int changes = 0;
  auto item = CreateItem<TItem3D>();
  auto source = CreateItem<TTestItem>();
  item->AddSceneChangedHandler(TSceneChangedEvent(this, 1, [&](TItem* sender) {
    EXPECT_EQ(sender, item.get());
    ++changes;
  }));
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"source", [&] { item->SetSource(0, source.get()); }},
      {"mesh type", [&] { item->SetMeshType(TMeshType::mtCube); }},
      {"light added", [&] { item->AddLight(); }},
      {"light deleted", [&] { item->DeleteLight(1); }},
      {"imported mesh", [&] {
         item->LoadMesh(WriteFile("square.obj", kSquareObj));
         EXPECT_EQ(FinishImport(*item), "");
       }},
  };
  for (const auto& [what, edit] : edits) {
    changes = 0;
    edit();
    EXPECT_EQ(changes, 1) << what;
  }
  // Nothing changed, nothing told.
  changes = 0;
  item->SetMeshType(TMeshType::mtCustom);
  EXPECT_EQ(changes, 0);
}

TEST_F(Item3DTest, TheItemClassIsRegisteredForProjects) {
  RegisterItemClasses();
  const TItemClass* itemClass = FindItemClass("TItem3D");
  ASSERT_NE(itemClass, nullptr);
  auto item = itemClass->Create();
  EXPECT_NE(dynamic_cast<TItem3D*>(item.get()), nullptr);
}

}  // namespace
}  // namespace tsq
