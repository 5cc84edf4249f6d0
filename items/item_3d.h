#pragma once
// The 3D preview item: shows how a colour map and a normal map look on a lit mesh. It keeps no
// texture of its own and does no render-thread work; the preview window's 3D view draws it on
// the GUI thread with a program built from "data/shader/preview.shdr". Its scene (mesh, model
// matrix, material, up to 8 lights, whether the lights turn with the model) is edited in its
// settings form and by the mouse in the 3D view, and stored in the project.
//
// Its status follows its two sources: waiting while one of them is busy, normal again when all
// are ready, error when one reports an error.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/enum_helper.h"
#include "gl/light.h"
#include "gl/material.h"
#include "gl/matrix.h"
#include "items/item.h"
#include "items/item_consumer.h"
#include "items/item_properties.h"
#include "items/shader_owner.h"
#include "items/source_slots.h"

namespace tsq {

class TItem2D;
class TShader;
class TresMeshDataReaderAsync;
class TresMeshDataThread;
class TresStaticMesh;

// Names as stored in project files.
enum class TMeshType : int32_t { mtPlane, mtCube, mtCylinder, mtSphere, mtCustom };
TSQ_ENUM_NAMES(TMeshType, "mtPlane", "mtCube", "mtCylinder", "mtSphere", "mtCustom");
constexpr int32_t kMeshTypeCount = 5;

// The renderer's built-in meshes by mesh type; a slot may be empty.
using TMeshArray = std::array<TresStaticMesh*, kMeshTypeCount>;

// Told after every edit of the scene or the sources that the project stores (the item itself).
using TSceneChangedEvent = TMethodEvent<TItem* /*sender*/>;

class TItem3D : public TItem, public IItemConsumer, public IShaderOwner {
public:
  static constexpr const char* kClassName = "TItem3D";
  static constexpr int32_t kMaxLights = 8;
  // "data/shader/preview.shdr" and its class prefix.
  static const char* const kShaderFile;
  static const char* const kShaderClass;

  TItem3D();
  ~TItem3D() override;

  const char* ClassName() const override { return kClassName; }
  std::string GetDescription() const override;  // "3D Preview"
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;
  void SaveData(IutlFileWriter& writer, const std::string& name) override;
  void LoadData(IutlFileReader& reader, const std::string& name) override;
  void BeforeDestruction() override;

  // IItemConsumer: slot 0 "ColorMap", slot 1 "BumpMap" (the normal map).
  bool DependsOn(const TItem* item) const override;
  int32_t GetSourceCount() const override { return 2; }
  std::string GetSourceName(int32_t index) const override;
  TItem2D* GetSource(int32_t index) override;
  void SetSource(int32_t index, TItem2D* item) override;
  void AddSourceChangedHandler(TSourceChangedEvent handler) override {
    slots_.AddSourceChangedHandler(std::move(handler));
  }
  void RemoveSourceChangedHandler(const TSourceChangedEvent& handler) override {
    slots_.RemoveSourceChangedHandler(handler);
  }
  TItem2D* ColorMap() const { return slots_.Get(0); }
  TItem2D* BumpMap() const { return slots_.Get(1); }
  // A map's mipmaps are still being added (TItem2D::MipmapsOnTheWay): the mesh would show it at
  // its level 0 alone until they are there.
  bool MapMipmapsOnTheWay() const;
  // Sources that are updating or waiting.
  int32_t WaitingCount() const { return slots_.WaitingCount(); }
  // What the sources announced since the item was last normal.
  TItemProperties ChangedProperties() const { return slots_.Announced(); }

  // IShaderOwner: "HasColorMap", "HasNormalMap", "LightCount"; "uColorMap", "uNormalMap".
  void ApplyShaderProperties(TengShaderGenerator& generator) override;
  void ApplyUniforms() override;

  // Mesh. mtCustom is not taken here: only a finished LoadMesh or loaded settings set it.
  TMeshType MeshType() const { return meshType_; }
  void SetMeshType(TMeshType value);
  // Imports a Wavefront OBJ file on a thread of its own and returns at once; when it is done
  // the item draws it as mtCustom. A load still running is stopped first. A failure is shown
  // once as "unable to load mesh data: " and the reader's error, and changes nothing.
  void LoadMesh(const std::string& fileName);
  // True while an import started by LoadMesh has not ended.
  bool MeshLoading() const { return meshReader_ != nullptr; }
  // The end of an import, on the GUI thread: adopts the mesh or raises the failure.
  void MeshLoaded(TresMeshDataThread& sender);
  // The mesh drawn for mtCustom, empty until an import or a project brings one.
  TresStaticMesh& CustomMesh() { return *customMesh_; }
  // Whether the custom mesh has GPU buffers to draw.
  bool HasCustomMesh() const;

  // The view: model matrix of the mesh.
  const TGLMatrixf4& ModelMatrix() const { return modelMatrix_; }
  void SetModelMatrix(const TGLMatrixf4& value) { modelMatrix_ = value; }
  // The default view: moved back by 7 and turned 25 degrees about x and -25 about y.
  void ResetPosition();
  static TGLMatrixf4 DefaultPosition();

  // True: the lights turn with the model; False: they stay fixed to the camera.
  bool RotateLight() const { return rotateLight_; }
  void SetRotateLight(bool value) { rotateLight_ = value; }

  // Material, edited directly through its data.
  TglcMaterial& Material() { return material_; }
  const TglcMaterial& Material() const { return material_; }

  // Lights: at least none, at most kMaxLights.
  int32_t GetLightCount() const { return static_cast<int32_t>(lights_.size()); }
  // Raises EOutOfRange outside 0..count - 1.
  TglcLightGlobal& GetLight(int32_t index) const;
  // -1 when kMaxLights lights exist; else the index of a new light with the default data.
  int32_t AddLight();
  // Raises EOutOfRange outside 0..count - 1.
  void DeleteLight(int32_t index);
  // The light the settings form edits; -1 means the material.
  int32_t SelectedLight() const { return selectedLight_; }
  void SetSelectedLight(int32_t value) { selectedLight_ = value; }
  // nullptr when SelectedLight is no index of a light.
  TglcLightGlobal* GetSelectedLight() const;

  // The program is rebuilt at the next draw.
  void InvalidateShader() { shaderFlags_ |= kShaderRebuild; }
  bool ShaderInvalid() const { return (shaderFlags_ & kShaderRebuild) != 0; }
  TShader& Shader() { return *shader_; }

  // Draws the scene with the preview window's context current, the caller having set the
  // projection, depth test, face culling and the camera's model-view matrix (which it restores
  // afterwards). meshes are the built-in meshes by mesh type. Leaves shader, textures and
  // lighting unbound also when a step raises.
  void Render(const TMeshArray& meshes);

  // Edits that the project stores but that do not go through the item's status (the scene, the
  // view, the sources) tell these handlers; the main window marks the project modified and the
  // preview window draws again. The item's own setters call it; those who edit the material or
  // a light directly call NotifySceneChanged after the edit.
  void AddSceneChangedHandler(TSceneChangedEvent handler) { sceneChangedHandlers_.Add(std::move(handler)); }
  void RemoveSceneChangedHandler(const TSceneChangedEvent& handler) { sceneChangedHandlers_.Remove(handler); }
  void NotifySceneChanged();

private:
  static constexpr uint32_t kShaderRebuild = 2;

  void StopMeshReader();
  void BuildShader();
  TresStaticMesh* MeshToDraw(const TMeshArray& meshes) const;
  void DrawScene(const TMeshArray& meshes, int32_t& boundUnits);

  // The item has nothing to recompute: once its sources are ready, it is.
  TSourceSlots slots_{*this, *this, [this](TItemProperties) { SetStatus(isNormal); }};
  TMethodEventList<TItem*> sceneChangedHandlers_;
  uint32_t shaderFlags_ = kShaderRebuild;
  TGLMatrixf4 modelMatrix_ = IdentityMatrix4f;
  TMeshType meshType_ = TMeshType::mtPlane;
  std::unique_ptr<TresStaticMesh> customMesh_;
  bool rotateLight_ = false;
  std::unique_ptr<TShader> shader_;
  TglcMaterial material_;
  std::vector<std::unique_ptr<TglcLightGlobal>> lights_;
  int32_t selectedLight_ = 0;
  // The running import; owned, stopped and joined when the item goes or the next one starts.
  std::unique_ptr<TresMeshDataReaderAsync> meshReader_;
};

}  // namespace tsq
