/*
 * Builds and runs the form that edits a 3D item. BuildLayout places the controls with fixed
 * arithmetic from the top down and binds them to handlers, and DoCreate fills the mesh list.
 * UpdateControls copies the item into the controls and ends in ShowGroup, which picks the material
 * or light group by the selected list line and makes that line's light the item's selected one.
 * The swatch and direction handlers then work on that selected light, so ShowGroup has to run
 * after a change of selection and before they do. Handlers that write the material or a light
 * directly call NotifySceneChanged afterwards.
 */
#include "ui/item_3d_settings_form.h"

#include <algorithm>

#include "foundation/enum_helper.h"
#include "gl/vector_color.h"
#include "gl/vector_text.h"
#include "items/item_2d.h"
#include "items/item_3d.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/file_dialog.h"
#include "kit/form_layout.h"
#include "kit/form_placement.h"
#include "kit/group_box.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "ui/color_form.h"
#include "ui/ext_float_track_bar.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TItem3DSettingsForm* Item3DSettingsForm = nullptr;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 376;
constexpr int kMargin = 8;
constexpr int kLabelWidth = 76;
// Added to a label's natural width when BuildLayout looks for the column of the edits, so a long
// caption pushes the column right instead of touching the edit.
constexpr int kLabelGap = 6;  // at least between a label's text and the control it names
constexpr int kLabelHeight = 16;
constexpr int kRowHeight = 32;
constexpr int kEditHeight = 26;
constexpr int kButtonHeight = 28;
constexpr int kListWidth = 110;
// A 20 pixel swatch in a 26 pixel row leaves 6 pixels to the next one.
constexpr int kSwatchRow = 26;
constexpr int kSwatchWidth = 90;
constexpr int kSwatchHeight = 20;

// Tags of the colour swatches: the material's four colours, then the light's three.
constexpr int kMatDiffuse = 0;
constexpr int kMatAmbient = 1;
constexpr int kMatSpecular = 2;
constexpr int kMatEmission = 3;
// The light tags must differ from the material's, because ReadSwatch and StoreSwatch tell all
// seven swatches apart by this one number.
constexpr int kLightDiffuse = 10;
constexpr int kLightAmbient = 11;
constexpr int kLightSpecular = 12;

// A namespace-scope object: its constructor hands BuildLayout over during static initialization,
// without a call from elsewhere in these functions.
const TFormLayoutRegistration<TItem3DSettingsForm> kLayout(&TItem3DSettingsForm::BuildLayout);

using THandler = void (TItem3DSettingsForm::*)(TComponent*);

// Turns a member function into the event type of the controls. The form is captured by reference,
// so the handler may only be called while the form lives; the controls are owned by it, which
// keeps to that.
TNotifyEvent Bind(TItem3DSettingsForm& form, THandler handler) {
  return [&form, handler](TComponent* sender) { (form.*handler)(sender); };
}

TLabel* PlaceLabel(TForm& form, const char* name, TControl* parent, const char* caption, int left, int top,
                   int width = kLabelWidth) {
  auto* label = PlaceControl<TLabel>(form, name, parent, left, top, width, kLabelHeight);
  label->SetCaption(caption);
  return label;
}

TButton* PlaceButton(TItem3DSettingsForm& form, const char* name, const char* caption, int left, int top,
                     int width, THandler handler) {
  auto* button = PlaceControl<TButton>(form, name, &form, left, top, width, kButtonHeight);
  button->SetCaption(caption);
  button->SetOnClick(Bind(form, handler));
  return button;
}

// A colour swatch with its caption in a group box: one row of the group.
TPaintBox* PlaceSwatch(TItem3DSettingsForm& form, TGroupBox* group, const char* labelName, const char* caption,
                       const char* name, int tag, int row) {
  // Row 0 starts at 8 / 2 + 0 = 4, row 3 at 4 + 3 * 26 = 82.
  const int top = kMargin / 2 + row * kSwatchRow;
  // The label is 16 high and the swatch 20, so 2 pixels down centres the text on the swatch.
  PlaceLabel(form, labelName, group, caption, kMargin, top + 2);
  auto* swatch = PlaceControl<TPaintBox>(form, name, group, kMargin + kLabelWidth, top, kSwatchWidth, kSwatchHeight);
  swatch->SetTag(tag);
  swatch->SetCursor(TCursor::crHandPoint);
  // A Tab stop, so that the colours can be changed from the keyboard too (Return or Space).
  swatch->SetCanFocus(true);
  // Material and light swatches share these two handlers, which read the tag set above to find the
  // colour meant.
  swatch->SetOnClick(Bind(form, &TItem3DSettingsForm::MatDiffusePBClick));
  swatch->SetOnPaint(Bind(form, &TItem3DSettingsForm::MatDiffusePBPaint));
  return swatch;
}

// An empty source slot gives a null item, shown as empty text.
std::string CaptionOf(TItem2D* item) { return item != nullptr ? item->Caption() : std::string(); }

}  // namespace

// The base layout runs first, so that the name, caption and size set here are the ones that stand.
// After that, top is the running position: each row is placed at it and then moves it down.
void TItem3DSettingsForm::BuildLayout(TItem3DSettingsForm& form) {
  TSettingsForm::BuildLayout(form);
  form.SetName("Item3DSettingsForm");
  form.SetCaption("Item3DSettingsForm");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);

  int top = kMargin;
  // The edits of the first rows stand in one column right of the widest of their labels, as
  // wide as the theme's font makes it.
  TLabel* labels[] = {PlaceLabel(form, "ColorMapLab", &form, "ColorMap", kMargin, top + 5),
                      PlaceLabel(form, "BumpMapLab", &form, "BumpMap:", kMargin, top + kRowHeight + 5),
                      PlaceLabel(form, "MeshTypeLab", &form, "Mesh:", kMargin, top + 2 * kRowHeight + 5)};
  // The column never gets narrower than 76. With a label 90 wide it becomes 96, and the edits and
  // the mesh box start at 104 and shrink by the same 20 pixels, so their right edges stay put.
  int column = kLabelWidth;
  for (TLabel* label : labels) column = std::max(column, label->NaturalWidth() + kLabelGap);
  // Takes top by reference and moves it two rows down, from 8 to 72. The mesh box below then lines
  // up with its label, which was already placed at 72 + 5.
  BuildSourceRows(form, top, column);

  form.meshTypeCB_ = PlaceControl<TComboBox>(form, "MeshTypeCB", &form, kMargin + column, top,
                                             kWidth - 2 * kMargin - column, kButtonHeight);
  form.meshTypeCB_->SetStyle(TComboBoxStyle::csDropDownList);
  form.meshTypeCB_->SetOnChange(Bind(form, &TItem3DSettingsForm::MeshTypeCBChange));
  top += kRowHeight;

  form.rotateLightCB_ = PlaceControl<TCheckBox>(form, "RotateLightCB", &form, kMargin, top,
                                                kWidth - 2 * kMargin, kEditHeight);
  form.rotateLightCB_->SetCaption("Rotate Lights with Object");
  form.rotateLightCB_->SetOnChange(Bind(form, &TItem3DSettingsForm::RotateLightCBChange));
  top += kRowHeight;

  PlaceLabel(form, "ObjectsLab", &form, "Settings:", kMargin, top);
  const int listTop = top + kLabelHeight;
  // Leaves room below the list for two buttons, each with a gap of 4, and the bottom margin: 376 -
  // 152 - 2 * 32 - 8 = 152. The buttons then stand at 308 and 340, and the second ends at 368, a
  // margin above the form's edge.
  const int listHeight = kHeight - listTop - 2 * (kButtonHeight + kMargin / 2) - kMargin;
  form.objectsLB_ = PlaceControl<TListBox>(form, "ObjectsLB", &form, kMargin, listTop, kListWidth, listHeight);
  form.objectsLB_->SetOnSelectionChange(Bind(form, &TItem3DSettingsForm::ObjectsLBSelectionChange));
  int buttonTop = listTop + listHeight + kMargin / 2;
  form.addLightBt_ = PlaceButton(form, "AddLightBt", "Add Light", kMargin, buttonTop, kListWidth,
                                 &TItem3DSettingsForm::AddLightBtClick);
  buttonTop += kButtonHeight + kMargin / 2;
  form.delLightBt_ = PlaceButton(form, "DelLightBt", "Delete Light", kMargin, buttonTop, kListWidth,
                                 &TItem3DSettingsForm::DelLightBtClick);

  // The two groups share one place beside the list; only one of them is shown at a time.
  const int groupLeft = 2 * kMargin + kListWidth;
  // 320 - 126 - 8 = 186 wide; the swatches of PlaceSwatch end at 8 + 76 + 90 = 174 and so fit
  // inside.
  const int groupWidth = kWidth - groupLeft - kMargin;
  const int groupHeight = kHeight - top - kMargin;
  BuildMaterialGroup(form, groupLeft, top, groupWidth, groupHeight);
  BuildLightGroup(form, groupLeft, top, groupWidth, groupHeight);

  form.openMeshDialog_ = new TOpenDialog(&form);
  form.openMeshDialog_->SetName("OpenMeshDialog");
  form.openMeshDialog_->SetFilter("Wavefront Object (*.obj)|*.obj");
}

// Each row carries the address of the form's member that receives its edit, so one loop can fill
// both members.
void TItem3DSettingsForm::BuildSourceRows(TItem3DSettingsForm& form, int& top, int column) {
  struct TRow {
    const char* editName;
    const char* buttonName;
    TEdit** edit;
  };
  const TRow rows[] = {
      {"ColorMapEd", "ColorMapBt", &form.colorMapEd_},
      {"BumpMapEd", "BumpMapBt", &form.bumpMapEd_},
  };
  const int buttonWidth = kButtonHeight;
  // Three margins: left of the label, between edit and button, and right of the button. With
  // column 76 the edit is 192 wide and ends at 276, 8 before the button at 284.
  const int editWidth = kWidth - 3 * kMargin - column - buttonWidth;
  int tag = 0;
  for (const TRow& row : rows) {
    *row.edit = PlaceControl<TEdit>(form, row.editName, &form, kMargin + column, top, editWidth, kEditHeight);
    (*row.edit)->SetReadOnly(true);
    TButton* button = PlaceButton(form, row.buttonName, "...", kWidth - kMargin - buttonWidth, top, buttonWidth,
                                  &TItem3DSettingsForm::BumpMapBtClick);
    // The tag is the item's source slot: 0 for the colour map, 1 for the bump map. The order of
    // rows must therefore match the slots that UpdateControls reads.
    button->SetTag(tag++);
    top += kRowHeight;
  }
}

void TItem3DSettingsForm::BuildMaterialGroup(TItem3DSettingsForm& form, int left, int top, int width, int height) {
  form.materialGB_ = PlaceControl<TGroupBox>(form, "MaterialGB", &form, left, top, width, height);
  form.materialGB_->SetCaption("Material");
  TGroupBox* group = form.materialGB_;
  form.matSwatches_[0] = PlaceSwatch(form, group, "MatDiffuseLab", "Diffuse:", "MatDiffusePB", kMatDiffuse, 0);
  form.matSwatches_[1] = PlaceSwatch(form, group, "MatAmbientLab", "Ambient:", "MatAmbientPB", kMatAmbient, 1);
  form.matSwatches_[2] = PlaceSwatch(form, group, "MatSpecularLab", "Specular:", "MatSpecularPB", kMatSpecular, 2);
  form.matSwatches_[3] = PlaceSwatch(form, group, "MatEmissionLab", "Emission:", "MatEmissionPB", kMatEmission, 3);
  // Below the four swatch rows: 4 + 4 * 26 = 108.
  const int shininessTop = kMargin / 2 + 4 * kSwatchRow;
  PlaceLabel(form, "ShininessLab", group, "Shininess:", kMargin, shininessTop);
  // The attached spin edit takes its room to the right of the track, as wide as the range needs.
  auto* bar = PlaceControl<TExtFloatTrackBar>(form, "ShininessTB", group, kMargin, shininessTop + kLabelHeight,
                                              width - 2 * kMargin - 4 - 60, kEditHeight);
  bar->SetTickStyle(TTickStyle::tsNone);
  bar->SetMultiplier(10);
  bar->SetMinValue(0.1);
  bar->SetMaxValue(500);
  // Comes after the range is set, since the spin edit's width depends on it. The width given here,
  // 166 in a group of 186, is for track and spin edit together; the 60 taken off above was only a
  // first allowance.
  bar->SetBoundsWithSpinEdit(kMargin, shininessTop + kLabelHeight, width - 2 * kMargin - 4, kEditHeight);
  bar->SetOnChange(Bind(form, &TItem3DSettingsForm::ShininessTBChange));
  form.shininessTB_ = bar;
}

void TItem3DSettingsForm::BuildLightGroup(TItem3DSettingsForm& form, int left, int top, int width, int height) {
  form.lightGB_ = PlaceControl<TGroupBox>(form, "LightGB", &form, left, top, width, height);
  form.lightGB_->SetCaption("Light");
  TGroupBox* group = form.lightGB_;
  form.lightSwatches_[0] =
      PlaceSwatch(form, group, "LightDiffuseLab", "Diffuse:", "LightDiffusePB", kLightDiffuse, 0);
  form.lightSwatches_[1] =
      PlaceSwatch(form, group, "LightAmbientLab", "Ambient:", "LightAmbientPB", kLightAmbient, 1);
  form.lightSwatches_[2] =
      PlaceSwatch(form, group, "LightSpecularLab", "Specular:", "LightSpecularPB", kLightSpecular, 2);
  // The light has three swatches, so its next row starts one swatch row higher than in the
  // material group, at 4 + 3 * 26 = 82.
  const int directionTop = kMargin / 2 + 3 * kSwatchRow;
  PlaceLabel(form, "DirectionLab", group, "Direction:", kMargin, directionTop);
  form.directionEd_ = PlaceControl<TEdit>(form, "DirectionEd", group, kMargin, directionTop + kLabelHeight,
                                          width - 2 * kMargin - 4, kEditHeight);
  form.directionEd_->SetOnChange(Bind(form, &TItem3DSettingsForm::DirectionEdChange));
}

// Each line keeps its mesh type as the line's object. UpdateControls and MeshTypeCBChange go by
// that object and not by the line number, so they don't depend on the order of the lines.
void TItem3DSettingsForm::DoCreate() {
  TSettingsForm::DoCreate();
  TStrings& lines = meshTypeCB_->Items();
  lines.BeginUpdate();
  lines.Clear();
  for (int32_t type = 0; type < kMeshTypeCount; ++type)
    lines.AddObject(TutlEnumHelper<TMeshType>::ToString(static_cast<TMeshType>(type)), type);
  lines.EndUpdate();
}

TItem3D& TItem3DSettingsForm::GetItem() const { return ItemAs<TItem3D>(); }

void TItem3DSettingsForm::UpdateControls() {
  TSettingsForm::UpdateControls();
  // Without an item the controls keep what they showed last; GetItem needs a bound item and must
  // not be reached.
  if (Item() == nullptr) return;
  TItem3D& item = GetItem();
  colorMapEd_->SetText(CaptionOf(item.GetSource(0)));
  bumpMapEd_->SetText(CaptionOf(item.GetSource(1)));
  const int meshLine = meshTypeCB_->Items().IndexOfObject(static_cast<TStrings::TObject>(item.MeshType()));
  // A mesh type without a line leaves the box's selection alone.
  if (meshLine >= 0) meshTypeCB_->SetItemIndex(meshLine);

  // Remembered before the list is cleared, as the lines are rebuilt from the item's light count
  // each time.
  int selected = objectsLB_->ItemIndex();
  TStrings& lines = objectsLB_->Items();
  lines.BeginUpdate();
  lines.Clear();
  lines.Add("Material");
  for (int32_t i = 1; i <= item.GetLightCount(); ++i) lines.Add("Light " + std::to_string(i));
  lines.EndUpdate();
  selected = std::max(std::min(selected, lines.Count() - 1), 0);
  objectsLB_->SetItemIndex(selected);

  rotateLightCB_->SetChecked(item.RotateLight());
  ShowGroup();
}

void TItem3DSettingsForm::ShowGroup() {
  TItem3D& item = GetItem();
  const int selected = objectsLB_->ItemIndex();
  // Also true for -1, no selection, so the material is shown then and no light index below 0 is
  // formed.
  const bool material = selected < 1;
  // The last light can't be deleted from here, and on the material line there is no light to
  // delete.
  delLightBt_->SetEnabled(!material && item.GetLightCount() > 1);
  addLightBt_->SetEnabled(item.GetLightCount() < TItem3D::kMaxLights);
  materialGB_->SetVisible(material);
  lightGB_->SetVisible(!material);
  if (material) {
    for (TPaintBox* swatch : matSwatches_) swatch->Invalidate();
    shininessTB_->SetValue(item.Material().Data().Shininess);
    return;
  }
  item.SetSelectedLight(selected - 1);
  for (TPaintBox* swatch : lightSwatches_) swatch->Invalidate();
  if (const TglcLightGlobal* light = item.GetSelectedLight()) {
    directionEd_->SetText(Vector3fToStr(light->GetPosition3f(), 3));
    // What the edit shows now is the stored direction.
    directionEd_->Font().SetColor(clBlack);
  }
}

// UpdateControls reads the selection back from the list and keeps it if the line exists, so
// setting the index first is enough to bring up the right group.
void TItem3DSettingsForm::SelectObject(int index) {
  objectsLB_->SetItemIndex(index);
  UpdateControls();
}

void TItem3DSettingsForm::BumpMapBtClick(TComponent* sender) {
  TItem3D& item = GetItem();
  const int slot = static_cast<int>(sender->Tag());
  // Guards the slot before it is used as an index into the item's sources.
  if (slot < 0 || slot >= item.GetSourceCount()) return;
  TItem2D* chosen = nullptr;
  // A false result leaves the slot's source as it was.
  if (!PickSource(item.GetSource(slot), nullptr, true, chosen)) return;
  item.SetSource(slot, chosen);
  UpdateControls();
}

void TItem3DSettingsForm::MeshTypeCBChange(TComponent*) {
  TItem3D& item = GetItem();
  const int line = meshTypeCB_->ItemIndex();
  if (line < 0) return;
  const auto type = static_cast<TMeshType>(meshTypeCB_->Items().Objects(line));
  if (type == TMeshType::mtCustom) {
    if (!openMeshDialog_->Execute()) return;
    // The item switches to the imported mesh once the import is done.
    item.LoadMesh(openMeshDialog_->FileName());
    return;
  }
  item.SetMeshType(type);
}

void TItem3DSettingsForm::ObjectsLBSelectionChange(TComponent*) { ShowGroup(); }

void TItem3DSettingsForm::AddLightBtClick(TComponent*) {
  TItem3D& item = GetItem();
  const int32_t index = item.AddLight();
  UpdateControls();
  if (index >= 0) SelectObject(index + 1);
}

void TItem3DSettingsForm::DelLightBtClick(TComponent*) {
  TItem3D& item = GetItem();
  const int line = objectsLB_->ItemIndex();
  if (line < 1) return;
  item.DeleteLight(line - 1);
  // The line number is kept where possible, so the light that moved up into the deleted one's
  // place is selected next, or the new last one.
  UpdateControls();
}

// Text that doesn't parse turns red and leaves the stored direction alone, so a half-typed value
// does no harm to the light. The text itself isn't rewritten here, which would disturb the typing.
void TItem3DSettingsForm::DirectionEdChange(TComponent*) {
  TItem3D& item = GetItem();
  TGLVectorf3 direction;
  if (!TryStrToVector3f(directionEd_->Text(), direction)) {
    directionEd_->Font().SetColor(clRed);
    return;
  }
  directionEd_->Font().SetColor(clBlack);
  TglcLightGlobal* light = item.GetSelectedLight();
  // The fourth component 0 makes an OpenGL light directional, so the typed vector is compared in
  // that form. An unchanged direction ends here and doesn't count as a change of the scene.
  if (light == nullptr || light->Data().Position == Vector4fFrom3f(direction, 0)) return;
  light->SetPosition3f(direction);
  item.NotifySceneChanged();
}

void TItem3DSettingsForm::RotateLightCBChange(TComponent*) {
  TItem3D& item = GetItem();
  // If filling the box from UpdateControls calls this handler, both values agree and no change is
  // reported.
  if (item.RotateLight() == rotateLightCB_->Checked()) return;
  item.SetRotateLight(rotateLightCB_->Checked());
  item.NotifySceneChanged();
}

void TItem3DSettingsForm::ShininessTBChange(TComponent*) {
  TItem3D& item = GetItem();
  // Narrowed to float before comparing: the double 0.1 and the float 0.1 are not equal, so without
  // the cast an untouched value could look like a new one.
  const auto shininess = static_cast<float>(shininessTB_->Value());
  if (item.Material().Data().Shininess == shininess) return;
  item.Material().Data().Shininess = shininess;
  item.NotifySceneChanged();
}

bool TItem3DSettingsForm::ReadSwatch(int tag, TGLVectorf4& color) const {
  TItem3D& item = GetItem();
  // The material's tags are answered before a light is asked for, so its swatches work while no
  // light is selected. On false, color is left unset and callers must not use it.
  const TglcMaterialData& material = item.Material().Data();
  switch (tag) {
    case kMatDiffuse: color = material.Diffuse; return true;
    case kMatAmbient: color = material.Ambient; return true;
    case kMatSpecular: color = material.Specular; return true;
    case kMatEmission: color = material.Emission; return true;
    default: break;
  }
  const TglcLightGlobal* light = item.GetSelectedLight();
  if (light == nullptr) return false;
  switch (tag) {
    case kLightDiffuse: color = light->Data().Diffuse; return true;
    case kLightAmbient: color = light->Data().Ambient; return true;
    case kLightSpecular: color = light->Data().Specular; return true;
    default: return false;
  }
}

// The material's colours are its data; a light's go through its setters.
void TItem3DSettingsForm::StoreSwatch(int tag, const TGLVectorf4& color) {
  // Light tags do nothing while no light is selected. The scene isn't told from here;
  // MatDiffusePBClick does that once it knows whether the colour changed.
  TItem3D& item = GetItem();
  TglcMaterialData& material = item.Material().Data();
  TglcLightGlobal* light = item.GetSelectedLight();
  switch (tag) {
    case kMatDiffuse: material.Diffuse = color; break;
    case kMatAmbient: material.Ambient = color; break;
    case kMatSpecular: material.Specular = color; break;
    case kMatEmission: material.Emission = color; break;
    case kLightDiffuse: if (light != nullptr) light->SetDiffuse(color); break;
    case kLightAmbient: if (light != nullptr) light->SetAmbient(color); break;
    case kLightSpecular: if (light != nullptr) light->SetSpecular(color); break;
    default: break;
  }
}

void TItem3DSettingsForm::MatDiffusePBClick(TComponent* sender) {
  TItem3D& item = GetItem();
  const int tag = static_cast<int>(sender->Tag());
  TGLVectorf4 old;
  // Stops before the dialog opens if the tag has no colour to edit. The value read also serves as
  // the dialog's start colour and as the measure of change at the end.
  if (!ReadSwatch(tag, old)) return;
  if (ColorForm == nullptr) throw Exception("the colour dialog does not exist");
  ColorForm->SetColor(old);
  if (ShowModalOverMainForm(*ColorForm) != mrOk) return;
  TGLVectorf4 color;
  ColorForm->GetColor(color);
  StoreSwatch(tag, color);
  if (auto* swatch = dynamic_cast<TControl*>(sender)) swatch->Invalidate();
  // Confirming the dialog with the same colour stores it again but doesn't report a change.
  if (!(color == old)) item.NotifySceneChanged();
}

void TItem3DSettingsForm::MatDiffusePBPaint(TComponent* sender) {
  auto* swatch = dynamic_cast<TPaintBox*>(sender);
  if (swatch == nullptr) return;
  TCanvas& canvas = swatch->Canvas();
  // A form shown without its item (between unbinding and hiding) paints the brush as it is.
  TGLVectorf4 color;
  // The item is checked first because ReadSwatch calls GetItem. Only the first three components
  // reach the brush, so a colour's alpha doesn't show in the swatch.
  if (Item() != nullptr && ReadSwatch(static_cast<int>(sender->Tag()), color))
    canvas.Brush().Color = Vector3fToColor(Vector3fFrom4f(color));
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Pen().Color = clBlack;
  // Fills the swatch with the brush and outlines it with the black pen, so that a colour close to
  // the form's own still has a visible edge.
  canvas.Rectangle(0, 0, swatch->Width(), swatch->Height());
}

}  // namespace tsq
