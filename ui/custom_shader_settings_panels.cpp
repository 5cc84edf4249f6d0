// The current entries of the custom shader settings form, their hooks and their edit panels.
#include "items/custom_shader_property.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/label.h"
#include "kit/panel.h"
#include "ui/custom_shader_settings_form.h"

namespace tsq {
namespace {

// Pixels between neighbouring panels, both sideways and downwards.
constexpr int kGap = 8;

// Only matrices can be transposed, so this decides whether the transpose check box is shown.
bool IsMatrix(TUniformType type) {
  switch (type) {
    case utMat2: case utMat3: case utMat4:
    case utIMat2: case utIMat3: case utIMat4:
    case utDMat2: case utDMat3: case utDMat4:
      return true;
    default:
      return false;
  }
}

// Finds the line by the value stored as its object, so the lines' texts and order don't matter. A
// value that isn't listed leaves the selection unchanged.
void SelectObject(TComboBox& box, TStrings::TObject object) {
  const int index = box.Items().IndexOfObject(object);
  if (index >= 0) box.SetItemIndex(index);
}

}  // namespace

// Makes the current entry report its changes to its panel. The hooks capture this form, so
// ReleaseEntry must clear them before the entry is exchanged or the form goes away. They ask for
// ssValues only: a change refreshes the fields without switching panels or refilling lists.
void TCustomShaderSettingsForm::HookEntry(int listTag) {
  switch (listTag) {
    case ltSources:
      if (currentSource_) currentSource_->OnChange = [this](TCustomShaderItem::TSourceItem&) { ShowSourcePanel(ssValues); };
      break;
    case ltShaders:
      if (currentShader_) currentShader_->OnChange = [this](TCustomShaderItem::TShaderItem&) { ShowShaderPanel(ssValues); };
      break;
    case ltUniforms:
      if (currentUniform_) currentUniform_->OnChange = [this](TCustomShaderItem::TUniform&) { ShowUniformPanel(ssValues); };
      break;
    case ltProperties:
      if (currentProperty_) currentProperty_->OnChange = [this](TCustomShaderItem::TProperty&) { ShowPropertyPanel(ssValues); };
      break;
  }
}

// Unhooks and forgets the current entry of that kind; for a stage also its uniform and property,
// which live and die with it.
void TCustomShaderSettingsForm::ReleaseEntry(int listTag) {
  switch (listTag) {
    case ltSources:
      if (currentSource_) currentSource_->OnChange = nullptr;
      currentSource_ = nullptr;
      break;
    case ltShaders:
      // The uniform and property are unhooked first, while the stage that holds them is still
      // current.
      ReleaseEntry(ltUniforms);
      ReleaseEntry(ltProperties);
      if (currentShader_) currentShader_->OnChange = nullptr;
      currentShader_ = nullptr;
      break;
    case ltUniforms:
      if (currentUniform_) currentUniform_->OnChange = nullptr;
      // Cleared before the value edits are freed: ElementEdChange returns at once without a
      // current uniform, so a late change event can't write anything.
      currentUniform_ = nullptr;
      // The value edits write into the uniform; they go with it.
      FreeValueEditors();
      break;
    case ltProperties:
      if (currentProperty_) currentProperty_->OnChange = nullptr;
      currentProperty_ = nullptr;
      break;
  }
}

// Two calls release all four kinds, as releasing the stage includes its uniform and property.
void TCustomShaderSettingsForm::ReleaseEntries() {
  ReleaseEntry(ltSources);
  ReleaseEntry(ltShaders);
}

void TCustomShaderSettingsForm::ShowEntryPanel(int listTag, unsigned steps) {
  switch (listTag) {
    case ltSources: ShowSourcePanel(steps); break;
    case ltShaders: ShowShaderPanel(steps); break;
    case ltUniforms: ShowUniformPanel(steps); break;
    case ltProperties: ShowPropertyPanel(steps); break;
  }
}

// Moves the panel to the right of the shaders panel, level with its top, and keeps its size. With
// a left edge of 10 and a width of 200, the panel starts at 218.
void TCustomShaderSettingsForm::PlaceBesideShaders(TPanel& panel) {
  panel.SetBounds(shadersPanel_->Left() + shadersPanel_->Width() + kGap, shadersPanel_->Top(), panel.Width(),
                  panel.Height());
}

namespace {

// The edit panels share one place beside the shaders panel, so all are hidden before one is shown;
// otherwise they could overlap.
void HideEditPanels(std::initializer_list<TPanel*> panels) {
  for (TPanel* panel : panels) panel->SetVisible(false);
}

}  // namespace

// The steps are bits that can be combined: ssVisibility chooses the panel and ssValues fills its
// fields.
void TCustomShaderSettingsForm::ShowSourcePanel(unsigned steps) {
  if (steps & ssVisibility) {
    HideEditPanels({sourcePanel_, uniformPanel_, propertyPanel_, shaderPanel_});
    // Without a current source all four edit panels stay hidden.
    sourcePanel_->SetVisible(currentSource_ != nullptr);
    delSourceBt_->SetEnabled(currentSource_ != nullptr);
  }
  if ((steps & ssValues) && currentSource_ != nullptr) {
    PlaceBesideShaders(*sourcePanel_);
    sourceUniformNameEd_->SetText(currentSource_->UniformName());
    // A source entry may have no item assigned; its field is then empty.
    sourceEd_->SetText(currentSource_->Item() != nullptr ? currentSource_->Item()->Caption() : std::string());
    sourceUniformNameLab_->Font().SetColor(currentSource_->LocationState() == lsFound ? clBlack : clRed);
    // The list colours its lines from the sources' state when painting, so a changed state needs a
    // repaint but no refill.
    sourcesLB_->Invalidate();
  }
}

// The order of the steps matters: the dependants step fills the class list in which the values
// step then looks up the stage's class.
void TCustomShaderSettingsForm::ShowShaderPanel(unsigned steps) {
  const bool current = currentShader_ != nullptr;
  if (steps & ssVisibility) {
    HideEditPanels({sourcePanel_, uniformPanel_, propertyPanel_, shaderPanel_});
    delShaderBt_->SetEnabled(current);
    uniformsPanel_->SetVisible(current);
    propertiesPanel_->SetVisible(current);
    shaderPanel_->SetVisible(current);
  }
  // Runs without a current stage too: the three refills then leave their lists empty.
  if (steps & ssDependants) {
    RefillUniforms(false);
    RefillProperties();
    RefillShaderClasses();
    // The refills left no uniform or property current, so this mainly disables the uniform's
    // delete button. ssVisibility is left out because it would hide the stage's panel again.
    ShowUniformPanel(ssValues | ssDependants);
    ShowPropertyPanel(ssValues | ssDependants);
  }
  if ((steps & ssValues) && current) {
    showErrorsBt_->SetVisible(currentShader_->ErrorLevel() != 0);
    // Stacks the panels downwards; the uniforms panel must move first, as the properties panel is
    // placed from its new top. With the shaders panel at 40 and 150 high, the uniforms panel goes
    // to 198; if that is 120 high, the properties panel goes to 326.
    uniformsPanel_->SetTop(shadersPanel_->Top() + shadersPanel_->Height() + kGap);
    propertiesPanel_->SetTop(uniformsPanel_->Top() + uniformsPanel_->Height() + kGap);
    PlaceBesideShaders(*shaderPanel_);
    shaderNameEd_->SetText(currentShader_->Name());
    shaderFileEd_->SetText(currentShader_->Filename());
    SelectObject(*shaderTypeCB_, static_cast<TStrings::TObject>(currentShader_->ShaderType()));
    // A class that isn't in the list gives a negative index, and the line chosen by
    // RefillShaderClasses stays.
    const int classLine = shaderClassCB_->Items().IndexOf(currentShader_->ShaderClass());
    if (classLine >= 0) shaderClassCB_->SetItemIndex(classLine);
    shadersLB_->Invalidate();
    // The uniform lines are coloured by state as well, so they are repainted along with the
    // stage's.
    uniformsLB_->Invalidate();
  }
}

void TCustomShaderSettingsForm::ShowUniformPanel(unsigned steps) {
  const bool current = currentUniform_ != nullptr;
  // Also when a stage is chosen and shows its uniforms without choosing one: nothing to delete.
  delUniformBt_->SetEnabled(current);
  if (steps & ssVisibility) {
    HideEditPanels({sourcePanel_, uniformPanel_, propertyPanel_, shaderPanel_});
    uniformPanel_->SetVisible(current);
    // The test for a current uniform comes first, since its value can't be read without one.
    uniformTransposeCB_->SetVisible(current && IsMatrix(currentUniform_->Value().UniformType));
  }
  if ((steps & ssValues) && current) {
    const TUniformValue& value = currentUniform_->Value();
    PlaceBesideShaders(*uniformPanel_);
    uniformNameEd_->SetText(currentUniform_->Name());
    SelectObject(*uniformTypeCB_, static_cast<TStrings::TObject>(value.UniformType));
    // Each state marks the label it concerns: a name not found reddens the name, an invalid value
    // reddens the value. The list line turns red for either.
    uniformNameLab_->Font().SetColor(currentUniform_->State() == usNotFound ? clRed : clBlack);
    uniformValueLab_->Font().SetColor(currentUniform_->State() == usInvalidValue ? clRed : clBlack);
    uniformsLB_->Invalidate();
    // Choosing a uniform builds its edits at once. A mere change of value keeps them, so that
    // typing isn't disturbed, unless the type differs from the one they were built for.
    if (steps & ssDependants)
      BuildValueEditors(value);
    else if (value.UniformType != editorType_)
      QueueEditorRebuild();  // changed elsewhere: the edits no longer fit
  }
}

// A property has no dependants, so the ssDependants bit passed by ShowShaderPanel has no effect
// here.
void TCustomShaderSettingsForm::ShowPropertyPanel(unsigned steps) {
  if (steps & ssVisibility) {
    HideEditPanels({sourcePanel_, uniformPanel_, propertyPanel_, shaderPanel_});
    propertyPanel_->SetVisible(currentProperty_ != nullptr);
  }
  if ((steps & ssValues) && currentProperty_ != nullptr) propertyValueEd_->SetText(currentProperty_->Value().AsString());
}

}  // namespace tsq
