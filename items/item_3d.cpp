/*
 * Draws a lit mesh with up to two texture maps, and keeps, saves and restores what the picture
 * depends on: mesh, model matrix, material, lights and sources. A change to the maps or the number
 * of lights marks the shader for rebuilding, and Render rebuilds it on the next draw, before
 * anything is bound. Setters tell the scene-changed handlers, which is how a view learns that it
 * must draw again. A mesh import runs on a reader's thread and ends in MeshLoaded; it has to be
 * stopped before the item goes.
 */
#include "items/item_3d.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "foundation/stream.h"
#include "gl/gl_loader.h"
#include "gl/mesh_data_reader.h"
#include "gl/mesh_data_thread.h"
#include "gl/mesh_data_writer.h"
#include "gl/static_mesh.h"
#include "items/item_2d.h"
#include "items/item_shader_loader.h"
#include "render/render_helpers.h"
#include "items/scene_settings.h"
#include "items/shader.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

const char* const TItem3D::kShaderFile = "data/shader/preview.shdr";
const char* const TItem3D::kShaderClass = "Preview";

namespace {

// Texture coordinates on unit 0, normals and positions.
constexpr uint32_t kMeshRenderFlags = kRenderPositions | kRenderNormals | RenderTexCoordUnit(0);

}  // namespace

TItem3D::TItem3D()
    : customMesh_(std::make_unique<TresStaticMesh>()), shader_(std::make_unique<TShader>(this)) {
  // The list is empty here, so AddLight returns 0 and the first light becomes the selected one.
  selectedLight_ = AddLight();
  GetLight(selectedLight_).SetPosition3f(Vector3f(0, 1, 0));
  ResetPosition();
  InvalidateShader();
}

TItem3D::~TItem3D() {
  // Also for an item that was never announced as destroyed: the import must not outlive it.
  StopMeshReader();
}

std::string TItem3D::GetDescription() const { return "3D Preview"; }

void TItem3D::BeforeDestruction() {
  // The import stops first, so that MeshLoaded cannot run on an item that is going. The mipmap
  // uses are given back while the slots can still name their maps, and the inherited step, which
  // calls the status handlers, comes last.
  StopMeshReader();
  slots_.StopListening();
  for (TItem2D* map : {ColorMap(), BumpMap()})
    if (map) map->RemoveMipmapUser();
  TItem::BeforeDestruction();
}

// Sources

std::string TItem3D::GetSourceName(int32_t index) const {
  slots_.CheckIndex(index);
  return index == 0 ? "ColorMap" : "BumpMap";
}

TItem2D* TItem3D::GetSource(int32_t index) { return slots_.Get(index); }

bool TItem3D::DependsOn(const TItem* item) const { return slots_.DependsOn(item); }

void TItem3D::SetSource(int32_t index, TItem2D* item) {
  if (slots_.Get(index) == item) return;
  // Marked first, so that the source-changed handlers find the program to be rebuilt.
  InvalidateShader();
  // Read before Set replaces it, as its mipmap use has to be given back. Uses are counted per
  // slot: one item in both slots holds two, and BeforeDestruction gives back two.
  TItem2D* old = slots_.Get(index);
  slots_.Set(index, item);
  // The mesh shows its maps minified.
  if (old) old->RemoveMipmapUser();
  if (item) item->AddMipmapUser();
  NotifySceneChanged();
}

bool TItem3D::MapMipmapsOnTheWay() const {
  for (const TItem2D* map : {ColorMap(), BumpMap()})
    if (map && map->MipmapsOnTheWay()) return true;
  return false;
}

// Shader owner

void TItem3D::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("HasColorMap", TengVariant(ColorMap() != nullptr));
  generator.SetProperty("HasNormalMap", TengVariant(BumpMap() != nullptr));
  generator.SetProperty("LightCount", TengVariant(static_cast<int64_t>(GetLightCount())));
}

void TItem3D::ApplyUniforms() {
  // The units must match DrawScene, which numbers only the maps that are there: with both, the
  // color map is on 0 and the bump map on 1; a bump map alone is on 0.
  if (ColorMap()) shader_->Uniform1i("uColorMap", 0);
  if (BumpMap()) shader_->Uniform1i("uNormalMap", ColorMap() ? 1 : 0);
}

// Scene

void TItem3D::SetMeshType(TMeshType value) {
  // The custom type cannot be chosen here: it comes with an imported mesh (MeshLoaded) or from
  // stored settings.
  if (value == meshType_ || value == TMeshType::mtCustom) return;
  meshType_ = value;
  NotifySceneChanged();
}

void TItem3D::LoadMesh(const std::string& fileName) {
  StopMeshReader();
  auto reader = std::make_unique<TresMeshDataReaderAsync>(nullptr);
  // Set before the import starts, so that even a very short one finds its handler. MeshLoaded
  // ignores any sender other than meshReader_, which is assigned last.
  reader->SetOnTerminate([this](TresMeshDataThread& sender) { MeshLoaded(sender); });
  reader->LoadObjAsync(fileName);
  meshReader_ = std::move(reader);
}

// Stopping detaches the end handler first: a report already on its way to the GUI thread then
// finds no handler, and freeing the reader joins its thread.
void TItem3D::StopMeshReader() {
  if (!meshReader_) return;
  meshReader_->SetOnTerminate(nullptr);
  meshReader_.reset();
}

void TItem3D::MeshLoaded(TresMeshDataThread& sender) {
  if (&sender != meshReader_.get()) return;
  // The reader is done: it goes with this scope, also when the load failed.
  const std::unique_ptr<TresMeshDataReaderAsync> reader = std::move(meshReader_);
  reader->SetOnTerminate(nullptr);
  // Raised before anything is changed: after a failed import the item keeps its former mesh and
  // mesh type.
  if (!reader->ErrorMessage().empty()) throw Exception("unable to load mesh data: " + reader->ErrorMessage());
  customMesh_->GenMesh(reader->MeshData());
  meshType_ = TMeshType::mtCustom;
  NotifySceneChanged();
}

bool TItem3D::HasCustomMesh() const { return customMesh_->VertexBuffer() && customMesh_->IndexBuffer(); }

TGLMatrixf4 TItem3D::DefaultPosition() {
  // Shifts by -7 along z, then adds turns of 25 about x and -25 about y. Matrix products do not
  // commute, so another order gives another pose.
  TGLMatrixf4 m = MatrixMult(IdentityMatrix4f, MatrixTranslate(Vector3f(0, 0, -7)));
  m = MatrixMult(m, MatrixRotate(Vector3f(1, 0, 0), 25));
  return MatrixMult(m, MatrixRotate(Vector3f(0, 1, 0), -25));
}

void TItem3D::ResetPosition() { modelMatrix_ = DefaultPosition(); }

TglcLightGlobal& TItem3D::GetLight(int32_t index) const {
  if (index < 0 || index >= GetLightCount()) throw EOutOfRange(index, 0, GetLightCount() - 1);
  return *lights_[static_cast<size_t>(index)];
}

int32_t TItem3D::AddLight() {
  // A full list is left as it is and gives -1, an index that GetLight rejects.
  if (GetLightCount() >= kMaxLights) return -1;
  lights_.push_back(std::make_unique<TglcLightGlobal>());
  InvalidateShader();
  NotifySceneChanged();
  return GetLightCount() - 1;
}

void TItem3D::DeleteLight(int32_t index) {
  GetLight(index);  // the range check
  // The lights behind it move down by one, so indices held for them change: after deleting light
  // 0, the former light 1 is light 0.
  lights_.erase(lights_.begin() + index);
  InvalidateShader();
  NotifySceneChanged();
}

TglcLightGlobal* TItem3D::GetSelectedLight() const {
  // Checked at each call, because DeleteLight and LoadSettings leave selectedLight_ alone: with
  // three lights and index 2 selected, deleting one makes this nullptr.
  if (selectedLight_ < 0 || selectedLight_ >= GetLightCount()) return nullptr;
  return lights_[static_cast<size_t>(selectedLight_)].get();
}

void TItem3D::NotifySceneChanged() { sceneChangedHandlers_.CallForwards(this); }

// Settings and data

void TItem3D::SaveSettings(TutlMCFSection& section) {
  TItem::SaveSettings(section);
  section.SetBool("RotateLight", rotateLight_);
  section.SetString("MeshType", TutlEnumHelper<TMeshType>::ToString(meshType_));
  WriteMatrixSettings(section.Section("Position"), modelMatrix_);
  WriteMaterialSettings(section.Section("Material"), material_.Data());
  TutlMCFSection& lights = section.Section("Lights");
  for (int32_t i = 0; i < GetLightCount(); ++i)
    WriteLightSettings(lights.Section(Format("Light%.3d", i)), GetLight(i).Data());
}

void TItem3D::LoadSettings(TutlMCFSection& section) {
  TItem::LoadSettings(section);
  rotateLight_ = section.GetBool("RotateLight", rotateLight_);
  TMeshType meshType = meshType_;
  TutlEnumHelper<TMeshType>::TryToEnum(section.GetString("MeshType", TutlEnumHelper<TMeshType>::ToString(meshType_)),
                                       meshType);
  // Assigned directly, since SetMeshType would refuse a stored mtCustom. The mesh itself comes
  // separately, through LoadData.
  meshType_ = meshType;
  modelMatrix_ = ReadMatrixSettings(section.Section("Position"));
  material_.Data() = ReadMaterialSettings(section.Section("Material"));
  lights_.clear();
  // Needed even though AddLight marks the shader too: with no stored lights the loop below never
  // runs, yet the light count may have dropped to 0.
  InvalidateShader();
  TutlMCFSection& lights = section.Section("Lights");
  for (int32_t i = 0; i < lights.GetSectionCount(); ++i) {
    // A ninth light gets no index, and the light of that index fails the load.
    GetLight(AddLight()).SetData(ReadLightSettings(lights.GetSectionByIndex(i)));
  }
}

void TItem3D::SaveData(IutlFileWriter& writer, const std::string& name) {
  TItem::SaveData(writer, name);
  TMemoryStream stream;
  TresMeshDataWriter(customMesh_.get()).SaveToStream(stream);
  stream.SetPosition(0);
  writer.SaveStream(name + ".mesh", stream);
}

void TItem3D::LoadData(IutlFileReader& reader, const std::string& name) {
  TItem::LoadData(reader, name);
  TMemoryStream stream;
  // A project without this member is no error: the custom mesh stays as it was.
  if (!reader.LoadStream(name + ".mesh", stream)) return;
  stream.SetPosition(0);
  TresMeshDataReader(customMesh_.get()).LoadFromStream(stream);
  customMesh_->GenMesh();
}

// Drawing

void TItem3D::BuildShader() {
  ShaderLoader().LoadShader(*shader_, kShaderFile, kShaderClass);
  shaderFlags_ = 0;
}

// A custom mesh counts only once it has buffers: a project may name mtCustom without storing a
// mesh.
TresStaticMesh* TItem3D::MeshToDraw(const TMeshArray& meshes) const {
  // Answered before the table is read, so the table is indexed only with the other types. A
  // nullptr from here means that no mesh is drawn.
  if (meshType_ == TMeshType::mtCustom) return HasCustomMesh() ? customMesh_.get() : nullptr;
  TresStaticMesh* mesh = meshes[static_cast<size_t>(meshType_)];
  return mesh && mesh->VertexBuffer() && mesh->IndexBuffer() ? mesh : nullptr;
}

void TItem3D::DrawScene(const TMeshArray& meshes, int32_t& boundUnits) {
  for (TItem2D* map : {ColorMap(), BumpMap()}) {
    if (!map) continue;
    gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(boundUnits));
    // Counted before the bind, so that Render's cleanup also covers this unit when BindItemTexture
    // raises.
    ++boundUnits;
    BindItemTexture(map);
  }
  // GL transforms a light's position by the modelview matrix current when the light is set.
  // Multiplied here, before the lights, the matrix turns them with the mesh; multiplied after
  // them, it moves the mesh alone. The two conditions exclude each other, so it is applied exactly
  // once.
  if (rotateLight_) gl::glMultMatrixf(modelMatrix_.Data());
  gl::glEnable(GL_LIGHTING);
  material_.Bind(GL_FRONT_AND_BACK);
  for (int32_t i = 0; i < GetLightCount(); ++i) GetLight(i).Bind(GL_LIGHT0 + static_cast<GLenum>(i), false);
  TresStaticMesh* mesh = MeshToDraw(meshes);
  if (!rotateLight_) gl::glMultMatrixf(modelMatrix_.Data());
  if (mesh) mesh->Render(kMeshRenderFlags);
}

void TItem3D::Render(const TMeshArray& meshes) {
  // A build that raises keeps the rebuild mark, so that the next draw tries again.
  if (ShaderInvalid()) BuildShader();
  shader_->Enable();
  int32_t boundUnits = 0;
  // Runs also when DrawScene raises, and undoes only the units counted so far: with two maps unit
  // 1, then unit 0. Unit 0 is made active again even when no map was bound.
  const TScopeExit unbind([&] {
    while (boundUnits > 0) {
      --boundUnits;
      gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(boundUnits));
      UnbindItemTexture();
    }
    gl::glActiveTexture(GL_TEXTURE0);
    shader_->Disable();
    gl::glDisable(GL_LIGHTING);
  });
  DrawScene(meshes, boundUnits);
}

}  // namespace tsq
