#pragma once
// The settings form of custom shader items: output size, fixed size and format; the sources,
// each an item bound to a sampler uniform; the shader stages with their file, class and type;
// and for the selected stage its uniforms (name, type, values, transpose) and class properties.
// Entries with problems are drawn red (errors) or amber (warnings); a stage's error text and
// generated GLSL open in the text viewer.
//
// Unlike the other settings forms it listens: to its item's status (the lists are repainted once
// the item is computed, when every state is known) and to the change notifications of the
// entries it shows. It never holds an entry across a change that may free it: binding another
// item, deleting an entry, reloading a stage's file or choosing its class first lets go of the
// entries concerned, and an item deleted while it is shown unbinds the form.
#include <cstdint>
#include <memory>
#include <vector>

#include "items/custom_shader_item.h"
#include "items/custom_shader_uniform_value.h"
#include "items/item.h"
#include "items/item_list.h"
#include "kit/list_box.h"
#include "ui/item_2d_settings_form.h"

namespace tsq {

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TSpeedButton;
class TTrackBar;

// What an owner-drawn line reports.
enum class TLineProblem { lpNone, lpWarning, lpError };

// Draws one line of the source, shader or uniform list on canvas, whose brush and font the
// list has prepared: the rectangle filled with the brush, the text red for an error, amber for a
// warning, otherwise white when selected and black, and a focus rectangle in focusColor.
void DrawProblemLine(TCanvas& canvas, const std::string& text, const TRect& rect, TOwnerDrawState state,
                     TLineProblem problem, TColor focusColor);

constexpr TColor kWarningColor = 0x00BBEA;

class TCustomShaderSettingsForm : public TItem2DSettingsForm {
public:
  // The list Tags.
  enum TListTag { ltSources = 0, ltShaders = 1, ltUniforms = 2, ltProperties = 3 };
  // Steps of showing an entry's panel.
  enum TShowStep : unsigned { ssVisibility = 1, ssValues = 2, ssDependants = 4 };
  static constexpr unsigned kAllSteps = ssVisibility | ssValues | ssDependants;

  explicit TCustomShaderSettingsForm(TComponent* owner);
  ~TCustomShaderSettingsForm() override;

  void SetItem(TItem* item) override;
  void UpdateControls() override;
  // The bound item; nullptr for none; Exception "invalid item type" for another class.
  TCustomShaderItem* GetItem() const;
  // Selects entry index (clamped to the count) of the list with that Tag.
  void SelectListEntry(int listTag, int index);
  // Rebuilds the value edits for the record's type and shows its values.
  void BuildValueEditors(const TUniformValue& value);

  TCustomShaderItem::TSourceItem* CurrentSource() const { return currentSource_; }
  TCustomShaderItem::TShaderItem* CurrentShader() const { return currentShader_; }
  TCustomShaderItem::TUniform* CurrentUniform() const { return currentUniform_; }
  TCustomShaderItem::TProperty* CurrentProperty() const { return currentProperty_; }
  bool TrackBarValid() const { return trackBarValid_; }
  double TrackBarValue() const { return trackBarValue_; }
  TEdit* ValueEdit() const { return valueEdit_; }

  // Handlers of the stored layout.
  void WidthEdChange(TComponent* sender);
  void FixedSizeCBChange(TComponent* sender);
  void FormatCBChange(TComponent* sender);
  void SourcesLBClick(TComponent* sender);
  void SourcesLBSelectionChange(TComponent* sender);
  void ShadersLBDrawItem(TComponent* sender, int index, const TRect& rect, TOwnerDrawState state);
  void AddSourceBtClick(TComponent* sender);
  void DelSourceBtClick(TComponent* sender);
  void SourceBtClick(TComponent* sender);
  void SourceUniformNameEdChange(TComponent* sender);
  void AddShaderBtClick(TComponent* sender);
  void DelShaderBtClick(TComponent* sender);
  void ShaderNameEdChange(TComponent* sender);
  void ShaderTypeCBChange(TComponent* sender);
  void ShaderFileBtClick(TComponent* sender);
  void ShaderFileReloadBtClick(TComponent* sender);
  void ShaderClassCBChange(TComponent* sender);
  void ShowErrorsBtClick(TComponent* sender);
  void ShowSourceBtClick(TComponent* sender);
  void AddUniformBtClick(TComponent* sender);
  void DelUniformBtClick(TComponent* sender);
  void UniformNameEdChange(TComponent* sender);
  void UniformTypeCBChange(TComponent* sender);
  void UniformTransposeCBChange(TComponent* sender);
  void PropertyValueEdChange(TComponent* sender);
  void TrackBarMinEdChange(TComponent* sender);
  // The float key filter of the three track-bar edits.
  void TrackBarMaxEdKeyPress(TComponent* sender, char& key);
  void ValueTrackBarChange(TComponent* sender);

  static void BuildLayout(TCustomShaderSettingsForm& form);

protected:
  void DoCreate() override;

private:
  // The entry lists and their refills (custom_shader_settings_lists.cpp).
  TListBox* ListOfTag(int listTag) const;
  int EntryCount(int listTag) const;
  void RefillSources();
  void RefillShaders();
  void RefillUniforms(bool reselect);
  void RefillProperties();
  void RefillShaderClasses();
  void ShowFileClasses();
  TLineProblem ProblemOf(int listTag, int index) const;
  void RepaintLists();

  // Current entries: each hooked while it is current.
  void HookEntry(int listTag);
  void ReleaseEntry(int listTag);
  void ReleaseEntries();
  void ShowEntryPanel(int listTag, unsigned steps);
  void ShowSourcePanel(unsigned steps);
  void ShowShaderPanel(unsigned steps);
  void ShowUniformPanel(unsigned steps);
  void ShowPropertyPanel(unsigned steps);
  void PlaceBesideShaders(TPanel& panel);

  // Item binding.
  void ItemStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus oldStatus);
  void ItemListChanged(TItem* item, TChangeAction action);
  void HookItemList();
  void UnhookItemList();

  // Value editors and the track bar (custom_shader_value_editors.cpp).
  void FreeValueEditors();
  void ElementEdEnter(TComponent* sender);
  void ElementEdChange(TComponent* sender);
  void QueueEditorRebuild();
  void ReadTrackBarEdits();
  void ApplyTrackBarRange();

  TCustomShaderItem::TSourceItem* currentSource_ = nullptr;  // none of the entries is owned
  TCustomShaderItem::TShaderItem* currentShader_ = nullptr;
  TCustomShaderItem::TUniform* currentUniform_ = nullptr;
  TCustomShaderItem::TProperty* currentProperty_ = nullptr;
  TItem* statusItem_ = nullptr;  // the item whose status the form listens to
  bool listHooked_ = false;
  bool inListChange_ = false;

  bool integerValue_ = false;
  bool trackBarValid_ = false;
  bool trackBarReady_ = false;
  double trackBarMin_ = 0;
  double trackBarMax_ = 0;
  double trackBarStep_ = 0;
  double trackBarValue_ = 0;
  TEdit* valueEdit_ = nullptr;
  std::vector<TEdit*> valueEdits_;  // owned by the form, freed by BuildValueEditors
  TUniformType editorType_ = utUnknown;
  // Lets a queued rebuild find out whether the form still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Controls of the stored layout, owned by the form.
  TEdit* widthEd_ = nullptr;
  TEdit* heightEd_ = nullptr;
  TCheckBox* fixedSizeCB_ = nullptr;
  TComboBox* formatCB_ = nullptr;
  TListBox* sourcesLB_ = nullptr;
  TButton* addSourceBt_ = nullptr;
  TButton* delSourceBt_ = nullptr;
  TPanel* sourcePanel_ = nullptr;
  TEdit* sourceEd_ = nullptr;
  TButton* sourceBt_ = nullptr;
  TEdit* sourceUniformNameEd_ = nullptr;
  TLabel* sourceUniformNameLab_ = nullptr;
  TPanel* shadersPanel_ = nullptr;
  TListBox* shadersLB_ = nullptr;
  TButton* addShaderBt_ = nullptr;
  TButton* delShaderBt_ = nullptr;
  TPanel* shaderPanel_ = nullptr;
  TEdit* shaderNameEd_ = nullptr;
  TComboBox* shaderTypeCB_ = nullptr;
  TEdit* shaderFileEd_ = nullptr;
  TButton* shaderFileBt_ = nullptr;
  TSpeedButton* shaderFileReloadBt_ = nullptr;
  TComboBox* shaderClassCB_ = nullptr;
  TButton* showErrorsBt_ = nullptr;
  TButton* showSourceBt_ = nullptr;
  TPanel* uniformsPanel_ = nullptr;
  TListBox* uniformsLB_ = nullptr;
  TButton* addUniformBt_ = nullptr;
  TButton* delUniformBt_ = nullptr;
  TPanel* uniformPanel_ = nullptr;
  TEdit* uniformNameEd_ = nullptr;
  TLabel* uniformNameLab_ = nullptr;
  TComboBox* uniformTypeCB_ = nullptr;
  TPanel* uniformValuePanel_ = nullptr;
  TLabel* uniformValueLab_ = nullptr;
  TCheckBox* uniformTransposeCB_ = nullptr;
  TPanel* trackBarPanel_ = nullptr;
  TTrackBar* valueTrackBar_ = nullptr;
  TEdit* trackBarMinEd_ = nullptr;
  TEdit* trackBarMaxEd_ = nullptr;
  TEdit* trackBarStepEd_ = nullptr;
  TPanel* propertiesPanel_ = nullptr;
  TListBox* propertiesLB_ = nullptr;
  TPanel* propertyPanel_ = nullptr;
  TEdit* propertyValueEd_ = nullptr;
};

extern TCustomShaderSettingsForm* CustomShaderSettingsForm;

}  // namespace tsq
