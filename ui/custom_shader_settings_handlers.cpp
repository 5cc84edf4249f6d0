// The handlers of the custom shader settings form. Each does nothing without its item or its
// current entry, calls one setter and shows what the item took.
#include "items/custom_shader_property.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/file_dialog.h"
#include "ui/custom_shader_key_filters.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/error_form.h"
#include "ui/settings_form_controls.h"

namespace tsq {

// Runs for both size edits and on each change, so half-typed texts are normal here. An empty text,
// "-" or "3000000000", which exceeds 32 bits, turns the edit red and leaves the item's size alone
// until the text parses again.
void TCustomShaderSettingsForm::WidthEdChange(TComponent* sender) {
  TCustomShaderItem* item = GetItem();
  auto* edit = dynamic_cast<TEdit*>(sender);
  if (item == nullptr || edit == nullptr) return;
  const auto side = ParseIntegerText(edit->Text());
  if (!side) {
    edit->Font().SetColor(clRed);
    return;
  }
  edit->Font().SetColor(clBlack);
  // The setter takes both sides, so the one not edited is read back from the item. Typing 512 in
  // the height edit of a 640 x 480 item calls SetOutputSize(640, 512).
  if (edit->Tag() == 0)
    item->SetOutputSize(*side, item->OutputHeight());
  else
    item->SetOutputSize(item->OutputWidth(), *side);
}

void TCustomShaderSettingsForm::FixedSizeCBChange(TComponent*) {
  if (TCustomShaderItem* item = GetItem()) item->SetFixedSize(fixedSizeCB_->Checked());
}

void TCustomShaderSettingsForm::FormatCBChange(TComponent*) {
  TCustomShaderItem* item = GetItem();
  TStrings::TObject format = 0;
  // Without a chosen line the item keeps its format; the zero in format is only a placeholder and
  // must not be passed on.
  if (item != nullptr && ChosenObject(*formatCB_, format)) item->SetOutputFormat(static_cast<TglBitmapFormat>(format));
}

void TCustomShaderSettingsForm::AddSourceBtClick(TComponent*) {
  TCustomShaderItem* item = GetItem();
  if (item == nullptr) return;
  const int32_t index = item->AddSourceItem();
  // The new line has to exist before it can be selected, hence the refill comes first. Adding a
  // source refreshes the whole form, where deleting one refills only the source list.
  UpdateControls();
  SelectListEntry(ltSources, index);
}

void TCustomShaderSettingsForm::DelSourceBtClick(TComponent*) {
  TCustomShaderItem* item = GetItem();
  // The index is taken before the entry is released and is used afterwards for the deletion. The
  // release must precede the deletion, which frees the entry the form is still hooked to.
  const int index = sourcesLB_->ItemIndex();
  if (item == nullptr || index < 0) return;
  ReleaseEntry(ltSources);
  item->DeleteSourceItem(index);
  RefillSources();
}

void TCustomShaderSettingsForm::SourceBtClick(TComponent*) {
  TCustomShaderItem* item = GetItem();
  if (item == nullptr || currentSource_ == nullptr) return;
  TItem2D* chosen = nullptr;
  // A false result leaves the source as it was, and chosen is not looked at.
  if (!PickSource(currentSource_->Item(), item, true, chosen)) return;
  // The picker ran its own loop: the entry may have gone meanwhile.
  if (currentSource_ == nullptr) return;
  currentSource_->SetItem(chosen);
  RefillSources();
}

void TCustomShaderSettingsForm::SourceUniformNameEdChange(TComponent*) {
  if (currentSource_ == nullptr) return;
  currentSource_->SetUniformName(sourceUniformNameEd_->Text());
  // The line shows the sampler's name.
  const int index = sourcesLB_->ItemIndex();
  // The name is read back from the item, so the line shows what was taken and not the typed text.
  // The range check covers a list that is empty or has no selection.
  if (GetItem() != nullptr && index >= 0 && index < sourcesLB_->Items().Count())
    sourcesLB_->Items().SetString(index, GetItem()->GetSourceName(index));
}

void TCustomShaderSettingsForm::AddShaderBtClick(TComponent*) {
  TCustomShaderItem* item = GetItem();
  if (item == nullptr) return;
  const int32_t index = item->AddShader();
  RefillShaders();
  SelectListEntry(ltShaders, index);
}

void TCustomShaderSettingsForm::DelShaderBtClick(TComponent*) {
  TCustomShaderItem* item = GetItem();
  const int index = shadersLB_->ItemIndex();
  if (item == nullptr || index < 0) return;
  // Deleting first would leave currentShader_ pointing at a freed stage. The list is refilled
  // last, when the item's stages are final.
  ReleaseEntry(ltShaders);
  item->DeleteShader(index);
  RefillShaders();
}

void TCustomShaderSettingsForm::ShaderNameEdChange(TComponent*) {
  if (currentShader_ == nullptr) return;
  currentShader_->SetName(shaderNameEd_->Text());
  const int index = shadersLB_->ItemIndex();
  // Only the selected line is replaced; a refill on every keystroke would rebuild the list under
  // the edit in use.
  if (index >= 0 && index < shadersLB_->Items().Count()) shadersLB_->Items().SetString(index, currentShader_->Name());
}

void TCustomShaderSettingsForm::ShaderTypeCBChange(TComponent*) {
  TStrings::TObject type = 0;
  if (currentShader_ != nullptr && ChosenObject(*shaderTypeCB_, type))
    currentShader_->SetShaderType(static_cast<GLenum>(type));
}

void TCustomShaderSettingsForm::ShaderFileBtClick(TComponent*) {
  if (currentShader_ == nullptr) return;
  auto& dialog = static_cast<TOpenDialog&>(*FindComponent("OpenShaderDialog"));
  // The stage is checked again after the dialog closes, since it may have been let go of while the
  // dialog was open.
  if (!dialog.Execute() || currentShader_ == nullptr) return;
  // A new file rebuilds the stage's properties: the current one is let go of first.
  ReleaseEntry(ltProperties);
  currentShader_->SetFilename(dialog.FileName());
  RefillProperties();
  ShowFileClasses();
}

void TCustomShaderSettingsForm::ShaderFileReloadBtClick(TComponent*) {
  if (currentShader_ == nullptr) return;
  // Same order as for a new file: release the property, change the stage, then refill from the
  // properties it has now.
  ReleaseEntry(ltProperties);
  currentShader_->ReloadFile();
  RefillProperties();
  ShowFileClasses();
}

// A new or reloaded file brings its own classes, which must be offered at once: a stage that
// is the only one could not be selected anew to show them.
void TCustomShaderSettingsForm::ShowFileClasses() {
  if (currentShader_ == nullptr) return;
  // The class box must hold the new lines before the panel's values are shown, or the stage's
  // class could not be found in it.
  RefillShaderClasses();
  ShowShaderPanel(ssValues);
}

void TCustomShaderSettingsForm::ShaderClassCBChange(TComponent*) {
  if (currentShader_ == nullptr || shaderClassCB_->ItemIndex() < 0) return;
  ReleaseEntry(ltProperties);
  // The class goes to the stage by the text of the line, so the lines must be exact class names.
  // Only the properties are refilled, because the file and its choice of classes stay the same.
  currentShader_->SetShaderClass(shaderClassCB_->Items()[shaderClassCB_->ItemIndex()]);
  RefillProperties();
}

void TCustomShaderSettingsForm::ShowErrorsBtClick(TComponent*) {
  // ErrorForm is a global that may be null; the click then has no effect.
  if (currentShader_ != nullptr && ErrorForm != nullptr) ErrorForm->ShowText(currentShader_->ErrorText());
}

void TCustomShaderSettingsForm::ShowSourceBtClick(TComponent*) {
  if (currentShader_ != nullptr && ErrorForm != nullptr) ErrorForm->ShowText(currentShader_->Source());
}

void TCustomShaderSettingsForm::AddUniformBtClick(TComponent*) {
  if (currentShader_ == nullptr) return;
  const int32_t index = currentShader_->AddUniform();
  // The refill makes the new uniform's line exist; selecting the returned index then makes it the
  // current one.
  RefillUniforms(true);
  SelectListEntry(ltUniforms, index);
}

void TCustomShaderSettingsForm::DelUniformBtClick(TComponent*) {
  const int index = uniformsLB_->ItemIndex();
  if (currentShader_ == nullptr || index < 0) return;
  // The uniform is let go of before the stage deletes it, while the stage itself stays current and
  // supplies the remaining uniforms for the refill.
  ReleaseEntry(ltUniforms);
  currentShader_->DeleteUniform(index);
  RefillUniforms(true);
}

void TCustomShaderSettingsForm::UniformNameEdChange(TComponent*) {
  if (currentUniform_ == nullptr) return;
  currentUniform_->SetName(uniformNameEd_->Text());
  const int index = uniformsLB_->ItemIndex();
  if (index >= 0 && index < uniformsLB_->Items().Count()) uniformsLB_->Items().SetString(index, currentUniform_->Name());
}

void TCustomShaderSettingsForm::UniformTypeCBChange(TComponent*) {
  if (currentUniform_ == nullptr) return;
  // A new type starts from the zero record, so the old numbers are dropped and not converted. If
  // nothing is chosen, the record keeps the type ZeroUniformValue gave it.
  TUniformValue value = ZeroUniformValue();
  TStrings::TObject type = utUnknown;
  if (ChosenObject(*uniformTypeCB_, type)) value.UniformType = static_cast<TUniformType>(type);
  currentUniform_->SetValue(value);
  // The editors are rebuilt from the same record and already show its values, so the panel only
  // needs its visibility step.
  BuildValueEditors(value);
  ShowUniformPanel(ssVisibility);
}

void TCustomShaderSettingsForm::UniformTransposeCBChange(TComponent*) {
  if (currentUniform_ == nullptr) return;
  // Works on a copy of the whole record, so the type and the numbers survive and only the flag
  // differs when it is set back.
  TUniformValue value = currentUniform_->Value();
  value.Transpose = uniformTransposeCB_->Checked();
  currentUniform_->SetValue(value);
}

void TCustomShaderSettingsForm::PropertyValueEdChange(TComponent*) {
  // The text is wrapped as it stands, without a number check or a colour mark as in the size
  // edits; interpreting it is left to the property.
  if (currentProperty_ != nullptr) currentProperty_->SetValue(TengVariant(propertyValueEd_->Text()));
}

}  // namespace tsq
