#pragma once
// The settings form of the 3D preview item: its two source maps, the mesh (a built-in one or an
// imported Wavefront OBJ file), the material with its four colours and shininess, the lights
// with their colours and direction, and whether the lights turn with the object. The list
// "Settings:" chooses what the group below it edits: its first line the material, every further
// line one light. Colours are picked in the colour dialog.
//
// These edits change the item's data without its update bracket: nothing recomputes and the
// item's status stays. The project stores them all the same, so the item tells its scene
// handlers (the main window marks the project modified); its setters do so themselves, and the
// form tells it after the edits it makes to the material and the lights directly.
#include "ui/settings_form.h"

namespace tsq {

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TExtFloatTrackBar;
class TGroupBox;
class TItem3D;
class TListBox;
class TOpenDialog;
class TPaintBox;
struct TGLVectorf4;

class TItem3DSettingsForm : public TSettingsForm {
public:
  explicit TItem3DSettingsForm(TComponent* owner) : TSettingsForm(owner) {}

  // The bound item; Exception "invalid item type" for any other.
  TItem3D& GetItem() const;
  void UpdateControls() override;

  // Handlers bound by the stored layout; the source buttons and the swatches are told apart by
  // their Tag.
  void BumpMapBtClick(TComponent* sender);
  void MeshTypeCBChange(TComponent* sender);
  void ObjectsLBSelectionChange(TComponent* sender);
  void AddLightBtClick(TComponent* sender);
  void DelLightBtClick(TComponent* sender);
  void DirectionEdChange(TComponent* sender);
  void RotateLightCBChange(TComponent* sender);
  void ShininessTBChange(TComponent* sender);
  void MatDiffusePBClick(TComponent* sender);
  void MatDiffusePBPaint(TComponent* sender);

  TEdit& ColorMapEd() const { return *colorMapEd_; }
  TEdit& BumpMapEd() const { return *bumpMapEd_; }
  TComboBox& MeshTypeCB() const { return *meshTypeCB_; }
  TListBox& ObjectsLB() const { return *objectsLB_; }
  TButton& AddLightBt() const { return *addLightBt_; }
  TButton& DelLightBt() const { return *delLightBt_; }
  TGroupBox& MaterialGB() const { return *materialGB_; }
  TGroupBox& LightGB() const { return *lightGB_; }
  TExtFloatTrackBar& ShininessTB() const { return *shininessTB_; }
  TEdit& DirectionEd() const { return *directionEd_; }
  TCheckBox& RotateLightCB() const { return *rotateLightCB_; }
  TOpenDialog& OpenMeshDialog() const { return *openMeshDialog_; }

  static void BuildLayout(TItem3DSettingsForm& form);

protected:
  void DoCreate() override;

private:
  static void BuildSourceRows(TItem3DSettingsForm& form, int& top, int column);
  static void BuildMaterialGroup(TItem3DSettingsForm& form, int left, int top, int width, int height);
  static void BuildLightGroup(TItem3DSettingsForm& form, int left, int top, int width, int height);

  // Shows the material's or the selected light's group, as the list's selection says.
  void ShowGroup();
  // Selects line index of the list and shows what it edits.
  void SelectObject(int index);
  // The colour a swatch stands for; false for a light swatch while no light is selected.
  bool ReadSwatch(int tag, TGLVectorf4& color) const;
  void StoreSwatch(int tag, const TGLVectorf4& color);

  TEdit* colorMapEd_ = nullptr;  // owned by the form, as are the other controls
  TEdit* bumpMapEd_ = nullptr;
  TComboBox* meshTypeCB_ = nullptr;
  TListBox* objectsLB_ = nullptr;
  TButton* addLightBt_ = nullptr;
  TButton* delLightBt_ = nullptr;
  TGroupBox* materialGB_ = nullptr;
  TGroupBox* lightGB_ = nullptr;
  TPaintBox* matSwatches_[4] = {};    // diffuse, ambient, specular, emission
  TPaintBox* lightSwatches_[3] = {};  // diffuse, ambient, specular
  TExtFloatTrackBar* shininessTB_ = nullptr;
  TEdit* directionEd_ = nullptr;
  TCheckBox* rotateLightCB_ = nullptr;
  TOpenDialog* openMeshDialog_ = nullptr;
};

extern TItem3DSettingsForm* Item3DSettingsForm;

}  // namespace tsq
